import styled from 'styled-components';

const pick = (theme: string, dark: string, light: string) => (theme === 'dark' ? dark : light);

export const BackgroundOptionGrid = styled.div`
  display: flex;
  flex-wrap: wrap;
  gap: 20px;
  margin: 16px 0 20px;
`;

export const BackgroundTile = styled.div<{ $theme: string; $selected: boolean }>`
  position: relative;
  width: 140px;
  height: 90px;
  border-radius: 12px;
  overflow: hidden;
  cursor: pointer;
  box-sizing: border-box;
  border: 2px solid ${({ $selected }) => ($selected ? 'var(--accent-color)' : 'transparent')};
  background-color: ${({ $theme }) => pick($theme, '#3a3a3d', '#f5f5f7')};
  background-size: cover;
  background-position: center;
  box-shadow: 0 4px 8px rgba(0, 0, 0, 0.1);
  transition:
    transform 0.3s,
    box-shadow 0.3s;

  &:hover {
    transform: translateY(-5px) scale(1.05);
    box-shadow: 0 8px 16px rgba(0, 0, 0, 0.15);
  }
`;

export const CustomBackgroundTile = styled(BackgroundTile)`
  display: flex;
  flex-direction: column;
  align-items: center;
  justify-content: center;
`;

export const TileCaption = styled.div`
  position: absolute;
  left: 0;
  right: 0;
  bottom: 0;
  padding: 6px;
  text-align: center;
  font-size: 12px;
  font-weight: 500;
  color: white;
  background: rgba(0, 0, 0, 0.7);
`;

export const TileBusy = styled.div`
  font-size: 13px;
  padding-bottom: 24px;
`;

export const UploadPlus = styled.div<{ $theme: string; $hide: boolean }>`
  display: ${({ $hide }) => ($hide ? 'none' : 'flex')};
  position: absolute;
  inset: 0;
  align-items: center;
  justify-content: center;
  padding-bottom: 24px;
  font-size: 26px;
  color: ${({ $theme }) => pick($theme, '#aaa', '#999')};

  &:hover {
    color: var(--accent-color);
  }
`;

export const HiddenFileInput = styled.input`
  display: none;
`;

export const UrlInputRow = styled.div`
  display: flex;
  gap: 12px;
  margin-top: 16px;
  width: 100%;
  max-width: 500px;
`;

export const UrlInput = styled.input<{ $theme: string }>`
  flex: 1;
  min-width: 0;
  padding: 10px 16px;
  font-size: 15px;
  border-radius: 8px;
  border: 1px solid var(--border-color);
  background: var(--input-bg-color);
  color: var(--input-text-color);

  &:focus {
    outline: none;
    border-color: var(--accent-color);
    box-shadow: 0 0 0 2px rgba(0, 102, 204, 0.25);
  }

  &::placeholder {
    color: ${({ $theme }) => pick($theme, '#777', '#aaa')};
  }
`;

export const OpacityControl = styled.div`
  margin-top: 16px;
  width: 100%;
  max-width: 300px;
`;

// Three texts: at the left end, in the middle and at the right end, whatever their widths.
export const SliderLabels = styled.div<{ $theme: string }>`
  display: flex;
  margin-bottom: 8px;
  font-size: 12px;
  color: ${({ $theme }) => pick($theme, '#999', '#666')};

  & > * {
    flex: 1;
  }

  & > :nth-child(2) {
    text-align: center;
  }

  & > :last-child {
    text-align: right;
  }
`;

export const SliderTrack = styled.input<{ $theme: string }>`
  width: 100%;
  height: 6px;
  margin: 0;
  border-radius: 3px;
  outline: none;
  appearance: none;
  -webkit-appearance: none;
  background: ${({ $theme }) => pick($theme, '#3a3a3d', '#e8e8ed')};

  &::-webkit-slider-thumb {
    -webkit-appearance: none;
    appearance: none;
    width: 16px;
    height: 16px;
    border-radius: 50%;
    background: #0066cc;
    cursor: pointer;
  }

  &::-moz-range-thumb {
    width: 16px;
    height: 16px;
    border: none;
    border-radius: 50%;
    background: #0066cc;
    cursor: pointer;
  }
`;
