import styled, { keyframes } from 'styled-components';

export const MainColumn = styled.div`
  flex: 1;
  display: flex;
  flex-direction: column;
  overflow: hidden;
  position: relative;
  z-index: 1;
`;

export const ContentArea = styled.main`
  flex: 1;
  overflow-y: auto;
  padding: 20px;
`;

export const LoadingPlaceholder = styled.div`
  display: flex;
  align-items: center;
  justify-content: center;
  min-height: 200px;
  color: var(--app-text-color);
  opacity: 0.7;
`;

const fadeIn = keyframes`
  from { opacity: 0; }
  to { opacity: 1; }
`;

export const PageFade = styled.div`
  animation: ${fadeIn} 0.3s ease-in;
`;

/**
 * The catalogue, kept drawn under every other page and its own states: while covered it takes no
 * room and shows, answers and focuses nothing (the engine skips it), but keeps its cards and
 * their layout, so coming back costs no rebuild of thousands of cards. It fades in like a page
 * when it is shown again.
 */
export const CatalogueFrame = styled.div`
  &[data-covered] {
    content-visibility: hidden;
  }

  &:not([data-covered]) {
    animation: ${fadeIn} 0.3s ease-in;
  }
`;
