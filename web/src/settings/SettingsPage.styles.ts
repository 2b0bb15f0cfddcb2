// The building blocks every settings section is made of. Colours that depend on the theme are
// given dark first, light second; the rest come from the root variables the page sets.
import styled, { css, keyframes } from 'styled-components';

interface Themed {
  $theme: string;
}

const pick = (theme: string, dark: string, light: string) => (theme === 'dark' ? dark : light);

const lift = css`
  &:hover {
    transform: translateY(-2px);
  }
`;

export const SettingsContainer = styled.div`
  display: flex;
  flex-direction: column;
  gap: 20px;
  padding: 20px;
  width: 100%;
  max-width: 1000px;
  margin: 0 auto;
  box-sizing: border-box;
  color: var(--app-text-color);
  transition: color 0.3s;
`;

export const SettingsSection = styled.section<{ $hidden?: boolean }>`
  background: var(--section-bg-color);
  border-radius: 16px;
  padding: 24px;
  margin-bottom: 20px;
  box-shadow: 0 2px 10px var(--shadow-color);
  transition:
    box-shadow 0.3s,
    transform 0.3s;
  ${({ $hidden }) =>
    $hidden &&
    css`
      display: none;
    `}

  &:hover {
    box-shadow: 0 4px 20px var(--shadow-color);
    transform: translateY(-2px);
  }
`;

export const SectionTitle = styled.h3`
  display: flex;
  align-items: center;
  gap: 12px;
  margin: 0 0 20px;
  font-size: 20px;
  font-weight: 600;
  color: var(--app-text-color);

  &::before {
    content: '';
    width: 4px;
    height: 20px;
    border-radius: 4px;
    background: var(--accent-color);
  }
`;

export const SettingRow = styled.div`
  display: flex;
  flex-direction: column;
  gap: 15px;
  width: 100%;
  margin-bottom: 28px;
  padding-bottom: 24px;
  border-bottom: 1px solid var(--border-color);

  &:last-child {
    margin-bottom: 0;
    padding-bottom: 0;
    border-bottom: none;
  }
`;

export const SettingLabel = styled.div<Themed>`
  font-size: 16px;
  font-weight: 600;
  margin-bottom: 8px;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};
`;

export const SettingDescription = styled.div<Themed>`
  font-size: 14px;
  line-height: 1.5;
  max-width: 700px;
  margin-bottom: 16px;
  color: ${({ $theme }) => pick($theme, '#aaa', '#666')};
`;

export const OptionGroup = styled.div`
  display: flex;
  flex-wrap: wrap;
  gap: 12px;
  margin-top: 4px;
`;

export const RadioOption = styled.label<Themed & { $selected: boolean }>`
  display: flex;
  align-items: center;
  padding: 10px 16px;
  border-radius: 8px;
  cursor: pointer;
  transition:
    background 0.2s,
    transform 0.2s;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};
  font-weight: ${({ $selected }) => ($selected ? 500 : 400)};
  background: ${({ $theme, $selected }) =>
    $selected
      ? pick($theme, 'rgba(255, 255, 255, 0.15)', '#f0f0f5')
      : pick($theme, 'rgba(255, 255, 255, 0.05)', '#f8f8fa')};

  &:hover {
    background: ${({ $theme }) => pick($theme, 'rgba(255, 255, 255, 0.2)', '#e8e8ed')};
    transform: translateY(-2px);
  }
`;

export const RadioInput = styled.input`
  margin: 0 10px 0 0;
  accent-color: var(--accent-color);
`;

// The drop-down's arrow, in the text colour: without the toolkit's look the box has none of its own.
const selectArrow = (colour: string) =>
  `url("data:image/svg+xml,${encodeURIComponent(
    `<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8' viewBox='0 0 12 8'><path d='M1 1.5l5 5 5-5' fill='none' stroke='${colour}' stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round'/></svg>`,
  )}")`;

export const LanguageSelect = styled.select<Themed>`
  max-width: 300px;
  padding: 10px 40px 10px 16px;
  font-size: 15px;
  border-radius: 8px;
  border: 1px solid var(--border-color);
  outline: none;
  /* WebKitGTK draws a select in the toolkit's own light box, whatever colours are set, unless
     the native look is off: the dark theme's light text would stand on a light box. */
  appearance: none;
  -webkit-appearance: none;
  background-color: ${({ $theme }) => pick($theme, '#444', '#f5f5f7')};
  background-image: ${({ $theme }) => selectArrow(pick($theme, '#f5f5f7', '#1d1d1f'))};
  background-repeat: no-repeat;
  background-position: right 16px center;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};

  &:hover {
    background-color: ${({ $theme }) => pick($theme, '#555', '#e8e8ed')};
  }

  &:focus {
    box-shadow: 0 0 0 2px var(--accent-color);
  }

  option {
    background: ${({ $theme }) => pick($theme, '#333', 'white')};
  }
`;

export const ViewModeButton = styled.button<Themed & { $selected: boolean }>`
  display: flex;
  align-items: center;
  justify-content: center;
  width: 40px;
  height: 40px;
  padding: 0;
  border: none;
  border-radius: 8px;
  cursor: pointer;
  transition: background 0.2s;
  ${({ $theme, $selected }) =>
    $selected
      ? css`
          background: ${pick($theme, 'rgba(0, 102, 204, 0.2)', 'rgba(0, 102, 204, 0.1)')};
          color: #0066cc;
          &:hover {
            background: ${pick($theme, 'rgba(0, 102, 204, 0.3)', 'rgba(0, 102, 204, 0.2)')};
          }
        `
      : css`
          background: ${pick($theme, '#3a3a3d', '#f5f5f7')};
          color: ${pick($theme, '#f5f5f7', '#1d1d1f')};
          &:hover {
            background: ${pick($theme, '#444', '#e8e8ed')};
          }
        `}

  svg {
    width: 20px;
    height: 20px;
  }
`;

export const SettingsButton = styled.button<Themed & { $variant?: 'danger' }>`
  display: inline-flex;
  align-items: center;
  justify-content: center;
  align-self: flex-start;
  gap: 8px;
  padding: 10px 18px;
  font-size: 14px;
  font-weight: 500;
  border: none;
  border-radius: 8px;
  cursor: pointer;
  transition:
    background 0.2s,
    transform 0.2s,
    box-shadow 0.2s;
  background: var(--input-bg-color);
  color: var(--input-text-color);

  &:hover:not(:disabled) {
    background: var(--input-hover-color);
    transform: translateY(-2px);
    box-shadow: 0 4px 8px rgba(0, 0, 0, 0.1);
  }

  &:active:not(:disabled) {
    transform: none;
    box-shadow: none;
  }

  &:disabled {
    cursor: not-allowed;
  }

  ${({ $theme, $variant }) =>
    $variant === 'danger' &&
    css`
      background: ${pick($theme, '#b71c1c', '#f44336')};
      color: white;
      &:hover:not(:disabled) {
        background: ${pick($theme, '#d32f2f', '#ef5350')};
      }
    `}
`;

const turn = keyframes`
  from { transform: rotate(0deg); }
  to { transform: rotate(360deg); }
`;

export const RefreshButton = styled(SettingsButton)<{ $marginTop?: number }>`
  margin-top: ${({ $marginTop = 16 }) => `${$marginTop}px`};
  background: var(--accent-color);
  color: white;

  &:hover:not(:disabled) {
    background: ${({ $theme }) => pick($theme, '#5bb3f7', '#0052a3')};
  }

  &:disabled {
    opacity: 0.7;
  }

  &:disabled svg {
    animation: ${turn} 1s linear infinite;
  }
`;

export const InfoGrid = styled.div`
  display: grid;
  grid-template-columns: repeat(auto-fill, minmax(250px, 1fr));
  gap: 16px;
  margin-top: 16px;
`;

export const InfoCard = styled.div<Themed & { $spaced?: boolean }>`
  background: ${({ $theme }) => pick($theme, '#2a2a2d', '#ffffff')};
  border: 1px solid var(--border-color);
  border-radius: 12px;
  padding: 16px;
  margin: ${({ $spaced }) => ($spaced ? '16px 0' : '0')};
  transition:
    box-shadow 0.2s,
    transform 0.2s;

  &:hover {
    box-shadow: 0 4px 12px var(--shadow-color);
    transform: translateY(-2px);
  }
`;

export const InfoCardLabel = styled.div<Themed>`
  font-size: 12px;
  font-weight: 600;
  text-transform: uppercase;
  letter-spacing: 0.5px;
  margin-bottom: 8px;
  color: ${({ $theme }) => pick($theme, '#aaa', '#666')};
`;

export const InfoCardValue = styled.div`
  font-size: 16px;
  font-weight: 500;
  color: var(--app-text-color);
  word-break: break-word;
`;

export const LinkButtonRow = styled.div`
  display: flex;
  flex-wrap: wrap;
  gap: 12px;
  margin-top: 16px;
`;

export const LinkButton = styled.button`
  display: inline-flex;
  align-items: center;
  gap: 6px;
  padding: 8px 16px;
  font-size: 14px;
  font-weight: 500;
  border: none;
  border-radius: 8px;
  cursor: pointer;
  background: var(--accent-color);
  color: white;
  transition:
    background 0.2s,
    transform 0.2s;

  &:hover {
    background: #0052a3;
  }
  ${lift}

  svg {
    width: 16px;
    height: 16px;
  }
`;

export const SwitchRow = styled.div`
  display: flex;
  align-items: center;
  gap: 12px;
  margin-top: 16px;
`;

export const SwitchLabel = styled.span<Themed>`
  font-size: 14px;
  user-select: none;
  color: ${({ $theme }) => pick($theme, '#f5f5f7', '#1d1d1f')};
`;
