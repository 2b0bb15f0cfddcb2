import styled from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface Themed {
  $theme: string;
}

// Written as dark / light, as the page's colours are given.
const pick = (theme: string, dark: string, light: string) => (isDark(theme) ? dark : light);

export const DetailCard = styled.div<Themed>`
  width: 100%;
  border-radius: 12px;
  overflow: hidden;

  /* A build's open menu hangs out of the card, which must not cut it off. */
  &:has([data-variant-menu]) {
    overflow: visible;
  }

  background: ${({ $theme }) => pick($theme, '#2a2a2d', 'white')};
  box-shadow: 0 1px 3px ${({ $theme }) => pick($theme, 'rgba(0, 0, 0, 0.3)', 'rgba(0, 0, 0, 0.1)')};
`;

export const BackRow = styled.div`
  padding: 12px 12px 0;
  margin-bottom: 16px;
`;

export const BackButton = styled.button`
  display: flex;
  align-items: center;
  gap: 8px;
  font-size: 14px;
  padding: 8px 12px;
  border-radius: 6px;
  border: none;
  margin-bottom: 16px;
  cursor: pointer;
  color: #0066cc;
  background: transparent;

  &:hover {
    background: rgba(0, 102, 204, 0.1);
  }
`;

export const DetailHeader = styled.div<Themed>`
  display: flex;
  align-items: center;
  padding: 24px;
  border-bottom: 1px solid ${({ $theme }) => pick($theme, '#3a3a3d', '#e8e8ed')};
`;

export const DetailIconBox = styled.div<Themed>`
  width: 80px;
  height: 80px;
  flex-shrink: 0;
  border-radius: 16px;
  display: flex;
  align-items: center;
  justify-content: center;
  overflow: hidden;
  margin-right: 24px;
  background: ${({ $theme }) => pick($theme, '#1d1d1f', '#f5f5f7')};

  img {
    width: 100%;
    height: 100%;
    object-fit: cover;
  }
`;

export const DetailInfo = styled.div`
  flex: 1;
  min-width: 0;
`;

export const DetailName = styled.h2<Themed>`
  font-size: 24px;
  font-weight: 600;
  margin: 0 0 4px;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};
  overflow-wrap: anywhere;
`;

export const DetailDeveloper = styled.div<Themed>`
  font-size: 16px;
  color: ${({ $theme }) => pick($theme, '#bbb', '#666')};
`;

export const MetaRow = styled.div`
  display: flex;
  align-items: center;
  gap: 16px;
  margin-top: 8px;
`;

export const MetaItem = styled.div<Themed>`
  display: flex;
  align-items: center;
  font-size: 14px;
  color: ${({ $theme }) => pick($theme, '#999', '#666')};

  svg {
    width: 16px;
    height: 16px;
    margin-right: 6px;
  }
`;

export const CategoryBadge = styled.span<{ $background: string }>`
  display: inline-block;
  padding: 4px 8px;
  border-radius: 4px;
  font-size: 12px;
  font-weight: 500;
  margin-right: 8px;
  color: white;
  background: ${({ $background }) => $background};
`;

export const DetailBody = styled.div`
  padding: 24px;
`;

export const SectionHeading = styled.h3<Themed>`
  font-size: 18px;
  font-weight: 600;
  margin: 0 0 16px;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};
`;

export const DetailDescription = styled.p<Themed>`
  font-size: 16px;
  line-height: 1.6;
  margin: 0 0 24px;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
  color: ${({ $theme }) => pick($theme, '#bbb', '#333')};
`;

export const ScreenshotBlock = styled.div`
  margin-top: 24px;
  overflow: hidden;
`;

export const ScreenshotFrame = styled.div<Themed>`
  width: 100%;
  border-radius: 8px;
  overflow: hidden;
  margin-bottom: 16px;
  background: ${({ $theme }) => pick($theme, '#1d1d1f', '#f5f5f7')};

  img {
    display: block;
    width: 100%;
    max-height: 400px;
    object-fit: contain;
  }
`;

export const DetailFooter = styled.div<Themed>`
  display: flex;
  justify-content: space-between;
  align-items: center;
  padding: 16px 24px;
  border-top: 1px solid ${({ $theme }) => pick($theme, '#3a3a3d', '#e8e8ed')};
`;

export const DetailPrice = styled.div<Themed>`
  font-size: 18px;
  font-weight: 600;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};
`;

export const DownloadBlock = styled.div`
  padding: 0 24px 24px;
`;
