import styled from 'styled-components';
import { blueButton, pick } from './DownloadManagerPage.styles';

export const Overlay = styled.div`
  position: fixed;
  inset: 0;
  z-index: 1000;
  display: flex;
  align-items: center;
  justify-content: center;
  background: rgba(0, 0, 0, 0.5);
`;

export const Box = styled.div<{ $dark: boolean }>`
  width: 500px;
  max-width: 90%;
  box-sizing: border-box;
  padding: 30px;
  border-radius: 8px;
  background: ${({ $dark }) => pick($dark, '#ffffff', '#2a2a2d')};
`;

export const DialogTitle = styled.h3<{ $dark: boolean }>`
  margin: 0 0 20px;
  color: ${({ $dark }) => pick($dark, '#333', '#f5f5f7')};
`;

export const Field = styled.label<{ $dark: boolean }>`
  display: block;
  margin-bottom: 15px;

  span {
    display: block;
    margin-bottom: 5px;
    font-weight: bold;
    color: ${({ $dark }) => pick($dark, '#333', '#f5f5f7')};
  }

  input {
    width: 100%;
    box-sizing: border-box;
    padding: 8px 12px;
    border: 1px solid ${({ $dark }) => pick($dark, '#ddd', '#444')};
    border-radius: 4px;
    font-size: 14px;
    background: ${({ $dark }) => pick($dark, '#ffffff', '#1d1d1f')};
    color: ${({ $dark }) => pick($dark, '#333', '#f5f5f7')};
  }
`;

export const Buttons = styled.div`
  display: flex;
  justify-content: flex-end;
  gap: 10px;
  margin-top: 20px;

  button {
    padding: 8px 20px;
    border: none;
    border-radius: 4px;
    font-size: 14px;
    cursor: pointer;
  }
`;

export const CancelButton = styled.button`
  color: #ffffff;
  background: #6c757d;

  &:hover {
    background: #5a6268;
  }
`;

export const CreateButton = styled.button`
  ${blueButton}
`;
