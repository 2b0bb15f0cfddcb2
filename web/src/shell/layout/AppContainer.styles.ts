import styled from 'styled-components';

interface ContainerProps {
  $theme: string;
  $backgroundOpacity: number;
}

// The veil picks its colour by theme here: a variable that names another variable is resolved
// where it is declared, so the document root cannot hand down "var(--bg-color-dark)" to this box.
export const AppContainerRoot = styled.div<ContainerProps>`
  --bg-opacity: var(--app-bg-opacity, ${({ $backgroundOpacity }) => $backgroundOpacity || 0.8});
  --bg-color-dark: rgba(29, 29, 31, var(--bg-opacity));
  --bg-color-light: rgba(245, 245, 247, var(--bg-opacity));
  display: flex;
  flex-direction: row;
  height: 100vh;
  position: relative;
  overflow: hidden;
  background-color: var(--app-bg-color);
  color: var(--app-text-color);
  background-size: cover;
  background-position: center;
  background-attachment: fixed;
  background-repeat: no-repeat;

  &::before {
    content: '';
    position: absolute;
    inset: 0;
    z-index: 0;
    pointer-events: none;
    will-change: opacity, transform, background-color;
    background-color: ${({ $theme }) => ($theme === 'dark' ? 'var(--bg-color-dark)' : 'var(--bg-color-light)')};
    transition: background-color 0.15s ease-out;
  }
`;
