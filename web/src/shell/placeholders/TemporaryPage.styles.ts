import styled from 'styled-components';

export const TemporaryPanel = styled.section`
  padding: 24px;
  border-radius: 12px;
  border: 1px dashed currentColor;
  opacity: 0.85;
  display: flex;
  flex-direction: column;
  gap: 16px;
`;
