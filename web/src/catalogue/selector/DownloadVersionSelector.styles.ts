import styled, { css } from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface Themed {
  $theme: string;
}

const ownValue = (table: Record<string, string>, key: string): string | undefined =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;

const byTheme = (theme: string, light: string, dark: string) => (isDark(theme) ? dark : light);
const text = ({ $theme }: Themed) => byTheme($theme, '#1d1d1f', '#f5f5f7');
const muted = ({ $theme }: Themed) => byTheme($theme, '#666', '#999');
const line = ({ $theme }: Themed) => byTheme($theme, '#e8e8ed', '#3a3a3d');

export const SelectorContainer = styled.div<Themed>`
  margin-top: 24px;
  padding: 20px;
  border-radius: 12px;
  background: ${({ $theme }) => byTheme($theme, '#f5f5f7', '#1d1d1f')};
  border: 1px solid ${line};
`;

export const SelectorHeading = styled.h4<Themed>`
  font-size: 16px;
  font-weight: 600;
  margin: 0 0 16px;
  color: ${text};
`;

export const TabRow = styled.div`
  display: flex;
  flex-wrap: wrap;
  gap: 8px;
  margin-bottom: 16px;
`;

export const PlatformTab = styled.button<Themed & { $active: boolean }>`
  display: flex;
  align-items: center;
  gap: 6px;
  padding: 8px 16px;
  border-radius: 8px;
  font-size: 14px;
  font-weight: 500;
  cursor: pointer;
  transition: all 0.2s ease;
  ${({ $active, $theme }) =>
    $active
      ? css`
          background: #0066cc;
          border: 1px solid #0066cc;
          color: white;
        `
      : css`
          background: transparent;
          border: 1px solid ${byTheme($theme, '#e8e8ed', '#3a3a3d')};
          color: ${byTheme($theme, '#1d1d1f', '#f5f5f7')};

          &:hover {
            background: ${byTheme($theme, 'rgba(0, 0, 0, 0.05)', 'rgba(255, 255, 255, 0.05)')};
          }
        `}
`;

export const TileGrid = styled.div`
  display: grid;
  grid-template-columns: repeat(auto-fit, minmax(280px, 1fr));
  gap: 12px;
  margin-bottom: 16px;
`;

export const ArchitectureTile = styled.div<Themed & { $selected: boolean; $supported: boolean }>`
  padding: 12px 16px;
  border-radius: 8px;
  border: 1px solid
    ${({ $selected, $supported, $theme }) =>
      $selected ? '#0066cc' : $supported ? byTheme($theme, '#e8e8ed', '#3a3a3d') : '#dc3545'};
  background: ${({ $selected }) => ($selected ? 'rgba(0, 102, 204, 0.1)' : 'transparent')};
  opacity: ${({ $supported }) => ($supported ? 1 : 0.5)};
  cursor: ${({ $supported }) => ($supported ? 'pointer' : 'not-allowed')};
  transition: all 0.2s ease;

  &:hover {
    background: rgba(0, 102, 204, 0.05);
  }

  .tile-name {
    font-size: 14px;
    font-weight: 600;
    margin-bottom: 4px;
    color: ${text};
  }

  .tile-unsupported-mark {
    color: #dc3545;
    margin-left: 8px;
  }

  .tile-info {
    display: flex;
    justify-content: space-between;
    gap: 8px;
    font-size: 12px;
    color: ${muted};
    overflow-wrap: anywhere;
  }

  .tile-unsupported {
    color: #dc3545;
  }
`;

export const DetailsPanel = styled.div<Themed>`
  margin-top: 16px;
  padding: 12px;
  border-radius: 8px;
  background: ${({ $theme }) => byTheme($theme, 'white', '#2a2a2d')};
  border: 1px solid ${line};

  div {
    display: flex;
    justify-content: space-between;
    gap: 12px;
    font-size: 14px;
  }

  div + div {
    margin-top: 8px;
  }

  span:first-child {
    color: ${muted};
  }

  span:last-child {
    color: ${text};
    font-weight: 500;
    overflow-wrap: anywhere;
    text-align: right;
  }
`;

export const RequirementsNote = styled.div<Themed>`
  margin-top: 12px;
  padding: 8px 12px;
  border-radius: 6px;
  background: rgba(255, 193, 7, 0.1);
  border-left: 3px solid #ffc107;
  font-size: 12px;
  color: ${text};

  strong {
    font-weight: 600;
    margin-right: 8px;
  }
`;

export const NotSupportedPanel = styled.div<Themed>`
  margin-top: 16px;
  padding: 12px 16px;
  border-radius: 8px;
  background: rgba(220, 53, 69, 0.1);
  border-left: 3px solid #dc3545;
  text-align: center;
  font-size: 14px;
  color: ${text};

  .sign {
    font-size: 24px;
    color: #dc3545;
    margin-bottom: 8px;
  }

  .title {
    font-weight: 500;
    margin-bottom: 4px;
  }

  .line {
    font-size: 12px;
    color: ${muted};
  }
`;

const BUTTON_COLOURS: Record<string, string> = {
  downloading: '#FF9500',
  paused: '#34C759',
  completed: '#007AFF',
  failed: '#FF3B30',
};

export const VariantButton = styled.button<{ $status: string }>`
  position: relative;
  overflow: hidden;
  width: 100%;
  margin-top: 16px;
  padding: 12px 20px;
  border: none;
  border-radius: 8px;
  font-size: 16px;
  font-weight: 600;
  color: white;
  display: flex;
  align-items: center;
  justify-content: center;
  cursor: pointer;
  background: ${({ $status }) => ownValue(BUTTON_COLOURS, $status) ?? '#0066CC'};
  transition: all 0.2s ease;

  &:hover:not(:disabled) {
    opacity: 0.9;
  }

  &:disabled {
    opacity: 0.5;
    cursor: not-allowed;
  }
`;

// The block carries the button's space above it, so that the menu, placed against the block,
// lies against the button on either side.
export const VariantButtonBlock = styled.div`
  position: relative;
  margin-top: 16px;

  & > ${VariantButton} {
    margin-top: 0;
  }
`;

export const ProgressFill = styled.span`
  position: absolute;
  top: 0;
  bottom: 0;
  left: 0;
  background: rgba(255, 255, 255, 0.2);
  transition: width 0.3s ease;
`;

export const ProgressPercent = styled.span`
  position: relative;
  margin-left: 8px;
`;

export const VariantDropdownPanel = styled.div<Themed & { $above: boolean }>`
  position: absolute;
  ${({ $above }) => ($above ? 'bottom' : 'top')}: calc(100% + 4px);
  left: 0;
  right: 0;
  z-index: 1000;
  overflow: hidden;
  border-radius: 8px;
  background: ${({ $theme }) => byTheme($theme, 'white', '#2a2a2d')};
  border: 1px solid ${line};
  box-shadow: 0 4px 12px ${({ $theme }) => byTheme($theme, 'rgba(0, 0, 0, 0.1)', 'rgba(0, 0, 0, 0.3)')};
`;

export const VariantDropdownInfo = styled.div<Themed>`
  padding: 12px 16px;
  font-size: 14px;
  color: ${text};
  border-bottom: 1px solid ${line};

  div + div {
    margin-top: 4px;
  }
`;

export const VariantDropdownActions = styled.div`
  display: flex;
  gap: 8px;
  padding: 8px;
`;

const ACTION_COLOURS: Record<string, string> = {
  pause: '#FF9500',
  resume: '#34C759',
  open: '#007AFF',
  cancel: '#666',
};

export const VariantActionButton = styled.button<{ $action: string }>`
  flex: 1;
  padding: 8px 12px;
  border: none;
  border-radius: 6px;
  font-size: 14px;
  font-weight: 500;
  color: white;
  cursor: pointer;
  background: ${({ $action }) => ownValue(ACTION_COLOURS, $action) ?? '#666'};
  transition: all 0.2s ease;

  &:hover {
    opacity: 0.9;
  }
`;
