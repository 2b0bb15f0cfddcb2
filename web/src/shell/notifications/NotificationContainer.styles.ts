import styled from 'styled-components';

export const ToastStack = styled.div`
  position: fixed;
  top: 20px;
  right: 20px;
  display: flex;
  flex-direction: column;
  gap: 10px;
  max-width: 400px;
  z-index: 10000;
  pointer-events: none;
`;
