import styled, { css } from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface ItemProps {
  $selected: boolean;
  $collapsed: boolean;
  $theme: string;
  $marginBottom: boolean;
}

export const ItemRow = styled.div<ItemProps>`
  display: flex;
  align-items: center;
  padding: 8px 14px;
  font-size: 12px;
  cursor: pointer;
  color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
  font-weight: ${({ $selected }) => ($selected ? 600 : 'normal')};
  background: ${({ $selected, $theme }) =>
    $selected ? (isDark($theme) ? 'rgba(255, 255, 255, 0.15)' : 'rgba(232, 232, 237, 0.9)') : 'transparent'};
  transition:
    background 0.2s ease,
    color 0.3s ease;
  ${({ $collapsed, $marginBottom }) =>
    $collapsed
      ? css`
          width: 44px;
          height: 44px;
          border-radius: 8px;
          justify-content: center;
          margin: 4px auto ${$marginBottom ? '8px' : '4px'};
          padding: 0;
        `
      : css`
          border-radius: 6px;
          margin: 4px 6px ${$marginBottom ? '8px' : '4px'};
          justify-content: flex-start;
        `}

  &:hover {
    background: ${({ $selected, $theme }) =>
      $selected
        ? isDark($theme)
          ? 'rgba(255, 255, 255, 0.15)'
          : 'rgba(232, 232, 237, 0.9)'
        : isDark($theme)
          ? 'rgba(255, 255, 255, 0.1)'
          : 'rgba(232, 232, 237, 0.8)'};
  }
`;

export const IconBox = styled.span<{ $collapsed: boolean; $selected: boolean; $theme: string }>`
  width: 22px;
  height: 22px;
  flex-shrink: 0;
  display: flex;
  align-items: center;
  justify-content: center;
  margin-right: ${({ $collapsed }) => ($collapsed ? '0' : '8px')};

  svg {
    width: 18px;
    height: 18px;
    fill: ${({ $theme, $selected }) => (isDark($theme) ? ($selected ? '#ffffff' : '#bbb') : '#0066CC')};
    transition: fill 0.3s ease;
  }
`;

export const ItemLabel = styled.span<{ $collapsed: boolean }>`
  white-space: nowrap;
  overflow: hidden;
  text-overflow: clip;
  opacity: ${({ $collapsed }) => ($collapsed ? 0 : 1)};
  width: ${({ $collapsed }) => ($collapsed ? '0' : 'auto')};
  transition: opacity 0.2s ease;
`;
