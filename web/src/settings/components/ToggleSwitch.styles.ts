import styled from 'styled-components';

const pick = (theme: string, dark: string, light: string) => (theme === 'dark' ? dark : light);

export const SwitchBox = styled.label`
  position: relative;
  display: inline-block;
  width: 50px;
  height: 24px;
  flex-shrink: 0;
`;

// Hidden but focusable, so the switch is reached and toggled with the keyboard.
export const SwitchInput = styled.input`
  position: absolute;
  opacity: 0;
  width: 0;
  height: 0;
  margin: 0;
`;

export const SwitchSlider = styled.span<{ $theme: string }>`
  position: absolute;
  inset: 0;
  cursor: pointer;
  border-radius: 24px;
  background: ${({ $theme }) => pick($theme, '#3a3a3d', '#ccc')};
  transition: background 0.3s;

  &::before {
    content: '';
    position: absolute;
    left: 3px;
    bottom: 3px;
    width: 18px;
    height: 18px;
    border-radius: 50%;
    background: white;
    box-shadow: 0 1px 3px rgba(0, 0, 0, 0.2);
    transition: transform 0.3s;
  }

  &:hover {
    background: ${({ $theme }) => pick($theme, '#444', '#bbb')};
  }

  ${SwitchInput}:checked + & {
    background: var(--accent-color);
  }

  ${SwitchInput}:checked + &::before {
    transform: translateX(26px);
  }

  ${SwitchInput}:focus-visible + & {
    box-shadow: 0 0 0 2px var(--accent-color);
  }
`;
