import styled, { keyframes } from 'styled-components';

const fadeIn = keyframes`
  from { opacity: 0; }
  to { opacity: 1; }
`;

const grow = keyframes`
  from { transform: scale(0.9); opacity: 0; }
  to { transform: scale(1); opacity: 1; }
`;

const dark = (theme: string) => theme === 'dark';

export const Backdrop = styled.div<{ $level: number }>`
  position: fixed;
  inset: 0;
  background: rgba(0, 0, 0, 0.5);
  z-index: ${({ $level }) => $level};
  display: flex;
  align-items: center;
  justify-content: center;
  animation: ${fadeIn} 0.2s ease-out;
`;

export const Panel = styled.div<{ $theme: string }>`
  min-width: 320px;
  max-width: 480px;
  padding: 24px;
  border-radius: 12px;
  border: 1px solid ${({ $theme }) => (dark($theme) ? '#404040' : '#e0e0e0')};
  background: ${({ $theme }) => (dark($theme) ? '#2a2a2d' : '#ffffff')};
  color: ${({ $theme }) => (dark($theme) ? '#ffffff' : '#000000')};
  box-shadow: 0 8px 32px rgba(0, 0, 0, 0.3);
  animation: ${grow} 0.2s ease-out;
`;

export const DialogTitle = styled.h3`
  font-size: 18px;
  font-weight: 600;
  margin-bottom: 16px;
`;

export const DialogMessage = styled.p<{ $theme: string; $spacing: number }>`
  font-size: 14px;
  line-height: 1.5;
  margin-bottom: ${({ $spacing }) => $spacing}px;
  color: ${({ $theme }) => (dark($theme) ? '#cccccc' : '#666666')};
`;

export const ButtonRow = styled.div`
  display: flex;
  justify-content: flex-end;
  gap: 12px;
`;

const BaseButton = styled.button`
  padding: 8px 16px;
  border-radius: 6px;
  font-size: 14px;
  font-weight: 500;
  min-width: 80px;
  border: 1px solid transparent;
  transition: all 0.2s ease;
`;

export const CancelButton = styled(BaseButton)<{ $theme: string }>`
  background: ${({ $theme }) => (dark($theme) ? '#404040' : '#f8f9fa')};
  color: ${({ $theme }) => (dark($theme) ? '#ffffff' : '#000000')};
  border-color: ${({ $theme }) => (dark($theme) ? '#606060' : '#dee2e6')};

  &:hover {
    background: ${({ $theme }) => (dark($theme) ? '#505050' : '#e9ecef')};
    border-color: ${({ $theme }) => (dark($theme) ? '#707070' : '#adb5bd')};
  }

  &:active {
    background: ${({ $theme }) => (dark($theme) ? '#606060' : '#dee2e6')};
    border-color: ${({ $theme }) => (dark($theme) ? '#808080' : '#6c757d')};
  }
`;

const CONFIRM_COLOURS: Record<string, { background: string; text: string }> = {
  danger: { background: '#dc3545', text: '#ffffff' },
  warning: { background: '#ffc107', text: '#000000' },
  default: { background: '#007AFF', text: '#ffffff' },
};

export const ConfirmButton = styled(BaseButton)<{ $kind: string }>`
  background: ${({ $kind }) => (CONFIRM_COLOURS[$kind] ?? CONFIRM_COLOURS.default).background};
  border-color: ${({ $kind }) => (CONFIRM_COLOURS[$kind] ?? CONFIRM_COLOURS.default).background};
  color: ${({ $kind }) => (CONFIRM_COLOURS[$kind] ?? CONFIRM_COLOURS.default).text};
`;

export const PromptConfirmButton = styled(BaseButton)`
  background: #007aff;
  border-color: #007aff;
  color: #ffffff;

  &:hover {
    background: #0056cc;
    border-color: #0056cc;
  }

  &:active {
    background: #004499;
    border-color: #004499;
  }
`;
