import styled from 'styled-components';
import { borderAlpha, isDark } from '../../shared/panelColors';
import { getWebKitStyles } from '../webkit/webkitCompat';

interface PanelProps {
  $collapsed: boolean;
  $theme: string;
  $hasImage: boolean;
  $opacity: number;
}

// Taken once: the engine does not change while the page runs.
const webKitStyles = getWebKitStyles();

function panelBackground({ $theme, $hasImage, $opacity }: PanelProps): string {
  if (!$hasImage) return isDark($theme) ? '#2a2a2d' : '#f5f5f7';
  return isDark($theme) ? `rgba(42, 42, 45, ${$opacity})` : `rgba(245, 245, 247, ${$opacity})`;
}

export function lineColor(theme: string, hasImage: boolean, opacity: number, plain: [string, string]): string {
  if (!hasImage) return isDark(theme) ? plain[0] : plain[1];
  const alpha = borderAlpha(opacity);
  return isDark(theme) ? `rgba(51, 51, 51, ${alpha})` : `rgba(210, 210, 215, ${alpha})`;
}

export const SidebarPanel = styled.nav<PanelProps>`
  height: 100%;
  display: flex;
  flex-direction: column;
  flex-shrink: 0;
  width: ${({ $collapsed }) => ($collapsed ? '60px' : '200px')};
  position: relative;
  z-index: 5;
  user-select: none;
  -webkit-user-select: none;
  background: ${panelBackground};
  backdrop-filter: ${({ $hasImage }) => ($hasImage ? 'blur(10px)' : 'none')};
  -webkit-backdrop-filter: ${({ $hasImage }) => ($hasImage ? 'blur(10px)' : 'none')};
  border-right: 1px solid ${({ $theme, $hasImage, $opacity }) => lineColor($theme, $hasImage, $opacity, ['#333', '#d2d2d7'])};
  will-change: transform, opacity;
  transition:
    width 0.3s ease,
    background-color 0.15s ease-out,
    border-color 0.15s ease-out;
  ${webKitStyles}
`;

export const ProductHeading = styled.h1<{ $theme: string; $collapsed: boolean }>`
  font-size: 20px;
  font-weight: 600;
  white-space: nowrap;
  overflow: hidden;
  margin: 20px 16px 0;
  color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
  opacity: ${({ $collapsed }) => ($collapsed ? 0 : 1)};
  transition: opacity 0.2s ease;
`;

export const ShortName = styled.span`
  color: #2563eb;
`;

export const CollapseButton = styled.button<{ $theme: string; $collapsed: boolean }>`
  position: absolute;
  top: 10px;
  right: ${({ $collapsed }) => ($collapsed ? '50%' : '10px')};
  transform: translateX(${({ $collapsed }) => ($collapsed ? '50%' : '0')});
  z-index: 10;
  width: 32px;
  height: 32px;
  border-radius: 50%;
  border: none;
  display: flex;
  align-items: center;
  justify-content: center;
  background: ${({ $collapsed, $theme }) =>
    $collapsed ? (isDark($theme) ? 'rgba(255, 255, 255, 0.1)' : '#e8e8ed') : 'transparent'};
  transition:
    right 0.3s ease,
    transform 0.3s ease,
    background 0.2s ease;

  svg {
    width: 18px;
    height: 18px;
    fill: ${({ $theme }) => (isDark($theme) ? '#bbb' : '#86868b')};
    transform: rotate(${({ $collapsed }) => ($collapsed ? '180deg' : '0deg')});
    transition:
      fill 0.3s ease,
      transform 0.3s ease;
  }

  &:hover {
    background: ${({ $theme }) => (isDark($theme) ? 'rgba(255, 255, 255, 0.1)' : '#e8e8ed')};
    svg {
      fill: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
    }
  }
`;

export const CatalogueGroup = styled.div`
  margin: 40px 0 20px;
  flex: 1;
`;

export const SettingsGroup = styled.div`
  margin: 0 0 20px;
`;

export const SectionTitle = styled.h3<{ $theme: string; $collapsed: boolean }>`
  font-size: 11px;
  font-weight: 600;
  text-transform: uppercase;
  padding: 0 14px;
  margin: 14px 0 8px;
  white-space: nowrap;
  overflow: hidden;
  color: ${({ $theme }) => (isDark($theme) ? '#999' : '#86868b')};
  opacity: ${({ $collapsed }) => ($collapsed ? 0 : 1)};
  transition:
    opacity 0.2s ease,
    color 0.3s ease;
`;

export const Divider = styled.div<{ $color: string; $collapsed: boolean }>`
  height: 1px;
  margin: 10px;
  background: ${({ $color }) => $color};
  opacity: ${({ $collapsed }) => ($collapsed ? 0 : 1)};
  transition: opacity 0.2s ease;
`;
