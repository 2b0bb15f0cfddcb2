// The message centre's look: fixed colour pairs chosen by the theme (dark first, light second).
import styled, { css } from 'styled-components';

interface Themed {
  $theme: string;
}

const pick = (theme: string, dark: string, light: string) => (theme === 'dark' ? dark : light);
const surface = (theme: string) => pick(theme, '#2a2a2d', 'white');
const border = (theme: string) => pick(theme, '#3a3a3d', '#e8e8ed');
const strong = (theme: string) => pick(theme, '#f5f5f7', '#1d1d1f');
const muted = (theme: string) => pick(theme, '#999', '#666');

export const MessagePage = styled.div`
  display: flex;
  flex-direction: column;
  gap: 16px;
  overflow-y: auto;
`;

export const LoadingText = styled.div<Themed>`
  display: flex;
  align-items: center;
  justify-content: center;
  min-height: 200px;
  color: ${({ $theme }) => muted($theme)};
`;

export const HeaderRow = styled.div<Themed>`
  display: flex;
  align-items: center;
  justify-content: space-between;
  gap: 12px;
  padding-bottom: 16px;
  border-bottom: 1px solid ${({ $theme }) => border($theme)};
`;

export const Heading = styled.h3<Themed>`
  margin: 0;
  font-size: 24px;
  font-weight: 600;
  white-space: pre;
  color: ${({ $theme }) => strong($theme)};
`;

export const HeaderButtons = styled.div`
  display: flex;
  gap: 8px;
`;

export const HeaderButton = styled.button<Themed>`
  padding: 8px 14px;
  font-size: 14px;
  border-radius: 8px;
  cursor: pointer;
  border: 1px solid ${({ $theme }) => border($theme)};
  background: ${({ $theme }) => surface($theme)};
  color: ${({ $theme }) => strong($theme)};
`;

export const TabStrip = styled.div<Themed>`
  display: flex;
  flex-wrap: wrap;
  gap: 4px;
  padding: 4px;
  border-radius: 10px;
  background: ${({ $theme }) => pick($theme, '#1d1d1f', '#f5f5f7')};
`;

export const Tab = styled.button<Themed & { $active: boolean }>`
  padding: 6px 12px;
  font-size: 14px;
  border: none;
  border-radius: 8px;
  cursor: pointer;
  ${({ $theme, $active }) =>
    $active
      ? css`
          background: ${surface($theme)};
          color: ${strong($theme)};
        `
      : css`
          background: transparent;
          color: ${muted($theme)};
        `}
`;

export const CardList = styled.div`
  display: flex;
  flex-direction: column;
  gap: 12px;
`;

export const Card = styled.div<Themed & { $unread: boolean }>`
  padding: 16px;
  border-radius: 12px;
  cursor: ${({ $unread }) => ($unread ? 'pointer' : 'default')};
  border: 1px solid ${({ $theme }) => border($theme)};
  border-left: ${({ $theme, $unread }) => ($unread ? '4px solid #0066CC' : `1px solid ${border($theme)}`)};
  background: ${({ $theme }) => surface($theme)};
  transition:
    transform 0.2s,
    box-shadow 0.2s;

  &:hover {
    transform: translateY(-2px);
    box-shadow: 0 4px 12px rgba(0, 0, 0, 0.12);
  }
`;

export const CardTitle = styled.div<Themed>`
  font-size: 16px;
  font-weight: 600;
  color: ${({ $theme }) => strong($theme)};
`;

export const BadgeLine = styled.div<Themed>`
  display: flex;
  align-items: center;
  gap: 8px;
  margin: 6px 0 8px;
  font-size: 12px;
  color: ${({ $theme }) => muted($theme)};
`;

export const Badge = styled.span<{ $colour: string; $empty: boolean }>`
  display: inline-block;
  border-radius: 999px;
  font-size: 11px;
  color: white;
  background: ${({ $colour }) => $colour};
  ${({ $empty }) =>
    $empty
      ? css`
          width: 16px;
          height: 8px;
        `
      : css`
          padding: 1px 8px;
        `}
`;

export const CardText = styled.div<Themed>`
  font-size: 14px;
  line-height: 1.5;
  white-space: pre-wrap;
  word-break: break-word;
  color: ${({ $theme }) => pick($theme, '#bbb', '#333')};
`;

export const ActionRow = styled.div`
  display: flex;
  justify-content: flex-end;
  gap: 8px;
  margin-top: 12px;
`;

export const ActionButton = styled.button<Themed & { $kind: string }>`
  padding: 6px 12px;
  font-size: 12px;
  border-radius: 6px;
  border: none;
  cursor: pointer;
  ${({ $theme, $kind }) => {
    if ($kind === 'primary') {
      return css`
        background: #0066cc;
        color: white;
        &:hover {
          background: #0052a3;
        }
      `;
    }
    if ($kind === 'secondary') {
      return css`
        background: ${pick($theme, '#3a3a3d', '#f5f5f7')};
        color: ${strong($theme)};
        &:hover {
          background: ${pick($theme, '#4a4a4d', '#e8e8ed')};
        }
      `;
    }
    return '';
  }}
`;

export const EmptyState = styled.div<Themed>`
  display: flex;
  flex-direction: column;
  align-items: center;
  gap: 8px;
  padding: 60px 20px;
  color: ${({ $theme }) => muted($theme)};
`;

export const EmptyIcon = styled.div`
  font-size: 48px;
  opacity: 0.5;
`;
