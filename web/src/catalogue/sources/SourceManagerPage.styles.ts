import styled, { css, keyframes } from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface Themed {
  $theme: string;
}

const themed = (dark: string, light: string) => ({ $theme }: Themed) => (isDark($theme) ? dark : light);

export const Page = styled.div<Themed>`
  padding: 20px;
  color: ${themed('#f5f5f7', '#1d1d1f')};
`;

export const ErrorLine = styled.div`
  font-size: 14px;
  margin-top: 8px;
  color: #ff3b30;
`;

const card = css<Themed>`
  border-radius: 8px;
  padding: 16px;
  margin-bottom: 20px;
  background: ${themed('#2a2a2d', 'white')};
  box-shadow: 0 1px 3px ${themed('rgba(0, 0, 0, 0.3)', 'rgba(0, 0, 0, 0.1)')};
`;

export const DropZoneCard = styled.div<Themed>`
  ${card}
  border: 2px dashed ${themed('#3a3a3d', '#d2d2d7')};
  display: flex;
  flex-direction: column;
  align-items: center;
  cursor: pointer;
  transition: all 0.3s ease;

  &:hover,
  &.dragover {
    border-color: #0066cc;
    background: ${themed('rgba(0, 102, 204, 0.1)', 'rgba(0, 102, 204, 0.05)')};
  }
`;

export const FolderSign = styled.div<Themed>`
  font-size: 24px;
  margin-bottom: 12px;
  color: ${themed('#bbb', '#666')};
`;

export const DropText = styled.p<Themed>`
  text-align: center;
  margin: 8px 0;
  color: ${themed('#bbb', '#666')};
`;

export const DropHint = styled.p<Themed>`
  text-align: center;
  margin: 4px 0;
  font-size: 12px;
  font-style: italic;
  color: ${themed('#999', '#888')};
`;

export const Divider = styled.div<Themed>`
  position: relative;
  width: 100%;
  height: 1px;
  margin: 20px 0;
  background: ${themed('#3a3a3d', '#e8e8ed')};

  span {
    position: absolute;
    left: 50%;
    top: 50%;
    transform: translate(-50%, -50%);
    padding: 0 10px;
    font-size: 12px;
    color: ${themed('#999', '#666')};
    background: ${themed('#2a2a2d', 'white')};
  }
`;

export const FormCard = styled.form<Themed>`
  ${card}
`;

export const FieldGroup = styled.div`
  margin-bottom: 16px;
`;

export const Label = styled.label<Themed>`
  display: block;
  font-size: 14px;
  margin-bottom: 8px;
  color: ${themed('#f5f5f7', '#1d1d1f')};
`;

export const AddressField = styled.input<Themed>`
  box-sizing: border-box;
  width: 100%;
  padding: 8px 12px;
  border-radius: 6px;
  border: 1px solid ${themed('#3a3a3d', '#d2d2d7')};
  font-size: 14px;
  background: ${themed('#1d1d1f', 'white')};
  color: ${themed('#f5f5f7', '#1d1d1f')};

  &:focus {
    outline: none;
    border-color: #0066cc;
  }
`;

export const FieldHint = styled.div<Themed>`
  font-size: 12px;
  margin-top: 8px;
  color: ${themed('#999', '#666')};
`;

export const ProgressBlock = styled.div<Themed>`
  width: 100%;
  margin-top: 8px;
  color: ${themed('#8e8e93', '#6d6d70')};
`;

export const ProgressTrack = styled.div<Themed>`
  height: 4px;
  border-radius: 2px;
  overflow: hidden;
  background: ${themed('#3a3a3d', '#e8e8ed')};
`;

export const ProgressFill = styled.div`
  height: 100%;
  background: #0066cc;
  transition: width 0.3s ease;
`;

export const ProgressStatus = styled.div`
  font-size: 12px;
  text-align: center;
  margin-top: 4px;
`;

export type ConnectionStatus = 'idle' | 'connecting' | 'connected' | 'error';

const STATUS_COLOURS: Record<ConnectionStatus, string> = {
  idle: 'inherit',
  connecting: '#ff9500',
  connected: '#34c759',
  error: '#ff3b30',
};

const pulse = keyframes`
  0%, 100% { opacity: 1; }
  50% { opacity: 0.5; }
`;

export const StatusLine = styled.div<{ $status: ConnectionStatus }>`
  display: flex;
  align-items: center;
  gap: 8px;
  margin-top: 8px;
  font-size: 12px;
  color: ${({ $status }) => STATUS_COLOURS[$status]};

  &::before {
    content: '';
    width: 8px;
    height: 8px;
    border-radius: 50%;
    background: currentColor;
    ${({ $status }) =>
      $status === 'connecting' &&
      css`
        animation: ${pulse} 1.5s infinite;
      `}
  }
`;

export const ButtonRow = styled.div`
  display: flex;
  gap: 8px;
`;

const button = css`
  padding: 6px 12px;
  border-radius: 6px;
  border: none;
  font-size: 14px;
  cursor: pointer;

  &:hover {
    opacity: 0.8;
  }
`;

export const PrimaryButton = styled.button`
  ${button}
  background: #0066cc;
  color: white;
`;

export const DangerButton = styled.button`
  ${button}
  background: #ff3b30;
  color: white;
`;

export const PlainButton = styled.button<Themed>`
  ${button}
  background: ${themed('#3a3a3d', '#f5f5f7')};
  color: ${themed('#f5f5f7', '#1d1d1f')};
`;

export const SourceListColumn = styled.div`
  display: flex;
  flex-direction: column;
  gap: 16px;
`;

export const EmptyList = styled.div<Themed>`
  text-align: center;
  padding: 40px 0;
  font-size: 14px;
  color: ${themed('#999', '#666')};
`;

export const SourceCardBox = styled.div<Themed>`
  border-radius: 8px;
  padding: 16px;
  background: ${themed('#2a2a2d', 'white')};
  box-shadow: 0 1px 3px ${themed('rgba(0, 0, 0, 0.3)', 'rgba(0, 0, 0, 0.1)')};
`;

export const CardHeader = styled.div`
  display: flex;
  justify-content: space-between;
  align-items: center;
  margin-bottom: 12px;
`;

export const CardTitle = styled.h3`
  font-size: 16px;
  font-weight: 500;
  margin: 0;
  color: inherit;
`;

export const AddressLine = styled.div<Themed>`
  font-size: 14px;
  margin-bottom: 12px;
  word-break: break-all;
  color: ${themed('#999', '#666')};
`;

/** What the last catalogue load left out past the catalogue's bound. */
export const LeftOutLine = styled.div`
  font-size: 14px;
  margin: 8px 0 16px;
  color: #ff9500;
`;

export const SourceLeftOutLine = styled.div`
  font-size: 12px;
  margin: -4px 0 12px;
  color: #ff9500;
`;
