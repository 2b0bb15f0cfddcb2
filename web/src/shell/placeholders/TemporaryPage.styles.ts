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

export const ControlRow = styled.div`
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: 8px;

  button {
    padding: 6px 14px;
    border-radius: 6px;
    border: 1px solid currentColor;
    background: transparent;
    color: inherit;
  }

  button[aria-pressed='true'] {
    background: #007aff;
    border-color: #007aff;
    color: #fff;
  }
`;
