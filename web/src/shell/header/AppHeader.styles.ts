import styled from 'styled-components';
import { isDark } from '../../shared/panelColors';
import { headerFill, headerLine } from './headerColors';

interface Panel {
  $theme: string;
  $hasImage: boolean;
  $opacity: number;
}

export const HeaderBar = styled.header<Panel>`
  display: flex;
  align-items: center;
  height: 64px;
  flex-shrink: 0;
  padding: 12px 20px;
  position: relative;
  z-index: 10;
  backdrop-filter: blur(10px);
  -webkit-backdrop-filter: blur(10px);
  background: ${({ $theme, $hasImage, $opacity }) => headerFill($theme, $hasImage, $opacity)};
  border-bottom: 1px solid ${({ $theme, $hasImage, $opacity }) => headerLine($theme, $hasImage, $opacity)};
  will-change: transform, opacity;
  transition:
    background-color 0.15s ease-out,
    border-color 0.15s ease-out;
`;

export const HeaderHeading = styled.h1<{ $theme: string }>`
  min-width: 120px;
  margin-right: 24px;
  font-size: 18px;
  font-weight: 600;
  white-space: nowrap;
  color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
`;

export const HeadingShortName = styled.span`
  color: #0066cc;
`;

export const SearchArea = styled.div`
  flex: 1;
  max-width: 600px;
  margin: 0 24px;
  position: relative;
`;

export const SearchInput = styled.input<Panel>`
  width: 100%;
  height: 40px;
  padding: 0 40px;
  border-radius: 10px;
  font-size: 14px;
  border: 1px solid ${({ $theme, $hasImage, $opacity }) => headerLine($theme, $hasImage, $opacity)};
  backdrop-filter: blur(5px);
  -webkit-backdrop-filter: blur(5px);
  color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
  background: ${({ $theme, $hasImage, $opacity }) => {
    if (!$hasImage) return isDark($theme) ? '#1d1d1f' : '#f5f5f7';
    const alpha = Math.max($opacity - 0.2, 0.3);
    return isDark($theme) ? `rgba(29, 29, 31, ${alpha})` : `rgba(245, 245, 247, ${alpha})`;
  }};
  transition: all 0.2s ease;

  &::placeholder {
    color: ${({ $theme }) => (isDark($theme) ? '#999' : '#666')};
  }

  &:focus {
    outline: none;
    border-color: #0066cc;
    box-shadow: 0 0 0 3px rgba(0, 102, 204, 0.2);
    background: ${({ $theme, $hasImage, $opacity }) => {
      if (!$hasImage) return isDark($theme) ? '#3a3a3d' : '#ffffff';
      const alpha = Math.min($opacity + 0.1, 0.9);
      return isDark($theme) ? `rgba(58, 58, 61, ${alpha})` : `rgba(255, 255, 255, ${alpha})`;
    }};
  }
`;

export const SearchIcon = styled.span<{ $theme: string; $focused: boolean }>`
  position: absolute;
  left: 12px;
  top: 50%;
  transform: translateY(-50%);
  width: 18px;
  height: 18px;
  display: flex;
  z-index: 1;
  pointer-events: none;
  color: ${({ $theme, $focused }) => ($focused ? '#0066cc' : isDark($theme) ? '#999' : '#666')};
  transition: color 0.2s ease;

  svg {
    width: 18px;
    height: 18px;
  }
`;

export const SearchList = styled.div<Panel>`
  position: absolute;
  top: calc(100% + 8px);
  left: 0;
  right: 0;
  max-height: 300px;
  overflow-y: auto;
  z-index: 100;
  border-radius: 10px;
  border: 1px solid ${({ $theme, $hasImage, $opacity }) => headerLine($theme, $hasImage, $opacity)};
  backdrop-filter: blur(10px);
  -webkit-backdrop-filter: blur(10px);
  background: ${({ $theme, $hasImage, $opacity }) => headerFill($theme, $hasImage, $opacity)};
  box-shadow: 0 4px 12px ${({ $theme }) => (isDark($theme) ? 'rgba(0, 0, 0, 0.3)' : 'rgba(0, 0, 0, 0.1)')};
`;

export const HistorySection = styled.div<{ $theme: string }>`
  padding: 8px 16px;
  border-bottom: 1px solid ${({ $theme }) => (isDark($theme) ? '#3a3a3d' : '#e8e8ed')};
`;

export const SectionHead = styled.div<{ $theme: string }>`
  display: flex;
  justify-content: space-between;
  align-items: center;
  font-size: 12px;
  margin-bottom: 8px;
  color: ${({ $theme }) => (isDark($theme) ? '#999' : '#666')};
`;

export const ClearButton = styled.button`
  border: none;
  background: none;
  padding: 0;
  font-size: 12px;
  color: #0066cc;

  &:hover {
    text-decoration: underline;
  }
`;

export const ListRow = styled.div<{ $theme: string }>`
  display: flex;
  align-items: center;
  gap: 12px;
  padding: 10px 16px;
  cursor: pointer;
  transition: background 0.2s ease;

  svg {
    width: 16px;
    height: 16px;
    flex-shrink: 0;
    color: ${({ $theme }) => (isDark($theme) ? '#999' : '#666')};
  }

  span {
    flex: 1;
    font-size: 14px;
    white-space: pre;
    overflow: hidden;
    text-overflow: ellipsis;
    max-width: none;
    color: ${({ $theme }) => (isDark($theme) ? '#f5f5f7' : '#1d1d1f')};
  }

  &:hover {
    background: ${({ $theme }) => (isDark($theme) ? 'rgba(255, 255, 255, 0.1)' : 'rgba(0, 0, 0, 0.05)')};
  }
`;

export const ButtonGroup = styled.div`
  margin-left: auto;
  display: flex;
  gap: 8px;
`;
