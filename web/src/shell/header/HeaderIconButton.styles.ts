import styled from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface ButtonLook {
  $theme: string;
  $active: boolean;
  $opacity: number;
}

export const IconButton = styled.button<ButtonLook>`
  position: relative;
  width: 36px;
  height: 36px;
  border-radius: 8px;
  border: none;
  display: flex;
  align-items: center;
  justify-content: center;
  color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
  background: ${({ $active, $theme, $opacity }) => {
    if (!$active) return 'transparent';
    const alpha = Math.min($opacity + 0.2, 1);
    return isDark($theme) ? `rgba(58, 58, 61, ${alpha})` : `rgba(232, 232, 237, ${alpha})`;
  }};
  transition: all 0.2s ease;

  svg {
    width: 20px;
    height: 20px;
  }

  &:hover {
    background: ${({ $theme, $opacity }) => {
      const alpha = Math.min($opacity + 0.1, 0.9);
      return isDark($theme) ? `rgba(58, 58, 61, ${alpha})` : `rgba(232, 232, 237, ${alpha})`;
    }};
  }

  &:hover > span {
    opacity: 1;
    visibility: visible;
  }
`;

export const Tooltip = styled.span<{ $theme: string; $opacity: number }>`
  position: absolute;
  left: 50%;
  bottom: -30px;
  transform: translateX(-50%);
  white-space: nowrap;
  font-size: 12px;
  padding: 4px 8px;
  border-radius: 4px;
  pointer-events: none;
  opacity: 0;
  visibility: hidden;
  color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#ffffff')};
  background: ${({ $theme, $opacity }) => {
    const alpha = Math.min($opacity + 0.2, 0.95);
    return isDark($theme) ? `rgba(58, 58, 61, ${alpha})` : `rgba(29, 29, 31, ${alpha})`;
  }};
  transition: all 0.2s ease;
`;
