import styled, { css, keyframes } from 'styled-components';
import type { ToastColours } from './toastLook';

const slideIn = keyframes`
  from { transform: translateX(100%); opacity: 0; }
  to { transform: translateX(0); opacity: 1; }
`;

const slideOut = keyframes`
  from { transform: translateX(0); opacity: 1; }
  to { transform: translateX(100%); opacity: 0; }
`;

export const ToastBox = styled.div<{ $colours: ToastColours; $exiting: boolean }>`
  position: relative;
  min-width: 300px;
  max-width: 400px;
  padding: 12px 16px;
  overflow-wrap: break-word;
  word-break: break-word;
  border-radius: 8px;
  border: 1px solid ${({ $colours }) => $colours.border};
  background: ${({ $colours }) => $colours.background};
  color: ${({ $colours }) => $colours.text};
  box-shadow: 0 4px 12px rgba(0, 0, 0, 0.15);
  pointer-events: auto;
  overflow: hidden;
  ${({ $exiting }) =>
    $exiting
      ? css`
          animation: ${slideOut} 0.3s ease-out forwards;
        `
      : css`
          animation: ${slideIn} 0.3s ease-out;
        `}
`;

export const ToastHeader = styled.div<{ $spaced: boolean }>`
  display: flex;
  align-items: center;
  justify-content: space-between;
  margin-bottom: ${({ $spaced }) => ($spaced ? '8px' : '0')};
`;

export const ToastTitle = styled.div`
  display: flex;
  align-items: center;
  gap: 8px;
  font-size: 14px;
  font-weight: 600;
`;

export const ToastIcon = styled.span`
  font-size: 16px;
`;

export const ToastMessage = styled.div`
  font-size: 13px;
  line-height: 1.4;
  opacity: 0.9;
`;

export const CloseButton = styled.button`
  padding: 4px;
  border-radius: 4px;
  border: none;
  background: none;
  color: inherit;
  opacity: 0.7;
  transition: opacity 0.2s ease;

  &:hover {
    opacity: 1;
  }
`;

export const CountdownBar = styled.div<{ $colour: string }>`
  position: absolute;
  left: 0;
  bottom: 0;
  height: 3px;
  background: ${({ $colour }) => $colour};
  border-radius: 0 0 8px 8px;
  transition: width 0.1s linear;
`;
