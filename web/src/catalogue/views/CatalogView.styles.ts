// The grid and the list. Every app's parts are plain elements styled from here through their
// class names, so a thousand cards cost one style rule set per theme, not one component each.
import styled, { css } from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface Themed {
  $theme: string;
}

const surface = ({ $theme }: Themed) => css`
  content-visibility: auto;
  border-radius: 12px;
  overflow: hidden;
  cursor: pointer;
  background: ${isDark($theme) ? '#2a2a2d' : 'white'};
  box-shadow: 0 1px 3px ${isDark($theme) ? 'rgba(0, 0, 0, 0.3)' : 'rgba(0, 0, 0, 0.1)'};
  transition:
    transform 0.2s ease,
    box-shadow 0.2s ease;

  /* Cards the search does not show, and those of a long result still to come. */
  &[hidden] {
    display: none;
  }

  /* The open dropdown shows in full over the neighbouring cards. */
  &[data-dropdown-open] {
    content-visibility: visible;
    overflow: visible;
    position: relative;
    z-index: 2;
  }
`;

// Every app is in the document; the chunks out of view skip layout and paint until they scroll
// near (their last drawn size is kept; before, a typical one stands in), and so do the cards out
// of view in a chunk that is drawn. The chunks far from the window style none of their cards. A filtered view shows its cards as one grid or
// column: the chunks give way to their cards, which still skip what is out of view.
const chunked = (columns: string, gap: number, typicalHeight: number) => css`
  display: flex;
  flex-direction: column;
  gap: ${gap}px;
  margin-top: 20px;

  .catalog-chunk {
    ${columns ? `display: grid; grid-template-columns: ${columns};` : 'display: flex; flex-direction: column;'}
    gap: ${gap}px;
    content-visibility: auto;
    contain-intrinsic-size: auto 240px auto ${typicalHeight}px;
  }

  /* The web view lets a click reach what skips its layout only some two seconds after the page
     first shows it: the first chunk, where the catalogue opens, never skips while it is near the
     window, nor do the cards a large window shows of it at first. */
  .catalog-chunk:first-child,
  .catalog-chunk:first-child > :nth-child(-n + 48) {
    content-visibility: visible;
  }

  /* A chunk holding the open dropdown shows it in full, past the chunk's own box. */
  .catalog-chunk[data-dropdown-open] {
    content-visibility: visible;
  }

  /* A chunk far from the window keeps its last drawn size, and its cards take no style. */
  &:not([data-filtered]) > .catalog-chunk[data-far] {
    content-visibility: hidden;
  }

  &:not([data-filtered]) > .catalog-chunk[data-far] > * {
    display: none;
  }

  &[data-filtered] {
    ${columns ? `display: grid; grid-template-columns: ${columns};` : ''}
  }

  &[data-filtered] .catalog-chunk {
    display: contents;
  }
`;

const hoverShadow = ($theme: string) => (isDark($theme) ? 'rgba(0, 0, 0, 0.4)' : 'rgba(0, 0, 0, 0.1)');

const iconTile = (size: number) => css`
  width: ${size}px;
  height: ${size}px;
  border-radius: 16px;
  display: flex;
  align-items: center;
  justify-content: center;
  overflow: hidden;
  margin-right: 16px;
  flex-shrink: 0;

  img {
    width: 100%;
    height: 100%;
    object-fit: cover;
  }

  .icon-letter {
    font-size: ${Math.round(size * 0.45)}px;
    font-weight: 600;
    color: #6e6e73;
  }
`;

const BUTTON_BACKGROUNDS: [string, string][] = [
  ['preparing', '#ff9500'],
  ['downloading', '#ff9500'],
  ['pausing', '#ff9f0a'],
  ['resuming', '#ff9f0a'],
  ['paused', '#007aff'],
  ['completed', '#34c759'],
  ['failed', '#ff3b30'],
  ['cancelled', '#8e8e93'],
];

const ACTION_BACKGROUNDS: [string, string][] = [
  ['pause', '#ff9500'],
  ['resume', '#007aff'],
  ['open', '#34c759'],
];

const sharedParts = ({ $theme }: Themed) => css`
  .app-developer,
  .app-list-developer {
    font-size: 12px;
    color: ${isDark($theme) ? '#999' : '#666'};
  }

  .price-tag {
    font-size: 14px;
    font-weight: 500;
    color: ${isDark($theme) ? '#f5f5f7' : '#1d1d1f'};
  }

  .download-control {
    position: relative;
  }

  .download-button {
    position: relative;
    overflow: hidden;
    min-width: 90px;
    min-height: 36px;
    padding: 8px 16px;
    border: none;
    border-radius: 8px;
    font-size: 14px;
    font-weight: 500;
    color: white;
    cursor: pointer;
    background: #0066cc;
    box-shadow: 0 2px 4px rgba(0, 0, 0, 0.1);
    transition: all 0.2s ease;

    &:hover:not(:disabled) {
      opacity: 0.9;
      transform: translateY(-1px);
      box-shadow: 0 4px 8px rgba(0, 0, 0, 0.15);
    }

    &:disabled {
      opacity: 0.6;
      cursor: not-allowed;
    }

    ${BUTTON_BACKGROUNDS.map(([status, colour]) => `&[data-status='${status}'] { background: ${colour}; }`).join('\n')}
  }

  .download-progress-fill {
    position: absolute;
    left: 0;
    right: 0;
    bottom: 0;
    height: 6px;
    background: rgba(0, 0, 0, 0.2);
    border-radius: 0 0 6px 6px;
  }

  .download-progress-bar {
    display: block;
    height: 100%;
    background: linear-gradient(90deg, #00d4ff, #0099cc);
    border-radius: 0 0 6px 6px;
    box-shadow: 0 0 8px rgba(0, 212, 255, 0.4);
    transition: width 0.3s ease;
  }

  .download-progress-label {
    position: relative;
    z-index: 1;
    font-size: 11px;
    font-weight: 600;
    color: white;
    text-shadow: 0 1px 2px rgba(0, 0, 0, 0.5);
    pointer-events: none;
  }

  .download-dropdown {
    position: absolute;
    top: calc(100% + 4px);
    right: 0;
    width: 100%;
    min-width: 200px;
    padding: 8px;
    font-size: 12px;
    border-radius: 6px;
    box-shadow: 0 4px 12px rgba(0, 0, 0, 0.15);
    z-index: 1000;
    cursor: default;
    background: ${isDark($theme) ? '#2a2a2d' : 'white'};
    border: 1px solid ${isDark($theme) ? '#404040' : '#e0e0e0'};
  }

  .dropdown-status {
    display: flex;
    justify-content: space-between;
    align-items: center;
    gap: 8px;
    flex-wrap: wrap;
    margin-bottom: 8px;
    color: ${isDark($theme) ? '#ffffff' : '#333333'};
  }

  .dropdown-actions {
    display: flex;
    gap: 8px;
  }

  .dropdown-action {
    padding: 4px 8px;
    border: none;
    border-radius: 4px;
    font-size: 11px;
    color: white;
    cursor: pointer;
    background: #666666;

    &:hover {
      opacity: 0.8;
    }

    ${ACTION_BACKGROUNDS.map(([action, colour]) => `&[data-action='${action}'] { background: ${colour}; }`).join('\n')}
  }
`;

export const AppGrid = styled.div<Themed>`
  /* 420 cards in rows of four, as a window shows them at its first size. */
  ${chunked('repeat(auto-fill, minmax(240px, 1fr))', 20, 24000)}

  .app-card {
    ${surface}
    contain-intrinsic-size: auto 240px auto 210px;
    /* Cards of a row share its height; the footers line up at the bottom. */
    display: flex;
    flex-direction: column;

    &:hover {
      transform: translateY(-4px);
      box-shadow: 0 4px 8px ${({ $theme }) => hoverShadow($theme)};
    }
  }

  .app-card-header {
    padding: 16px;
    display: flex;
    align-items: center;
  }

  .app-icon-tile {
    ${iconTile(64)}
  }

  .app-card-title {
    flex: 1;
    min-width: 0;
  }

  .app-name {
    font-size: 16px;
    font-weight: 600;
    margin: 0 0 4px;
    color: var(--app-text-color);
    overflow-wrap: anywhere;
  }

  .app-description {
    flex: 1;
    font-size: 13px;
    padding: 0 16px 16px;
    margin: 0;
    line-height: 1.4;
    color: ${({ $theme }) => (isDark($theme) ? '#bbb' : '#333')};
    overflow-wrap: anywhere;
  }

  .app-card-footer {
    padding: 12px 16px;
    display: flex;
    justify-content: space-between;
    align-items: center;
    border-top: 1px solid ${({ $theme }) => (isDark($theme) ? '#3a3a3d' : '#e8e8ed')};
  }

  ${sharedParts}
`;

export const AppList = styled.div<Themed>`
  ${chunked('', 12, 38000)}

  .app-list-item {
    ${surface}
    contain-intrinsic-size: auto 800px auto 80px;
    display: flex;
    align-items: center;
    padding: 12px;

    &:hover {
      transform: translateY(-2px);
      box-shadow: 0 4px 8px ${({ $theme }) => hoverShadow($theme)};
    }
  }

  .app-list-icon-tile {
    ${iconTile(56)}
  }

  .app-list-body {
    flex: 1;
    min-width: 0;
    display: flex;
    align-items: center;
  }

  .app-list-text {
    flex: 1;
    min-width: 0;
  }

  .app-list-name {
    font-size: 16px;
    font-weight: 600;
    margin: 0 0 2px;
    color: var(--app-text-color);
    overflow: hidden;
    text-overflow: ellipsis;
    white-space: nowrap;
  }

  .app-list-developer {
    margin-bottom: 4px;
  }

  .app-list-description {
    font-size: 12px;
    line-height: 1.4;
    color: ${({ $theme }) => (isDark($theme) ? '#bbb' : '#333')};
    white-space: nowrap;
    overflow: hidden;
    text-overflow: ellipsis;
  }

  .app-list-actions {
    display: flex;
    align-items: center;
    margin-left: 16px;
    flex-shrink: 0;

    .price-tag {
      margin-right: 12px;
    }
  }

  ${sharedParts}
`;

export const CatalogErrorPanel = styled.div`
  margin-top: 20px;
  padding: 40px;
  text-align: center;
  border-radius: 12px;
  color: var(--app-text-color);
  background: rgba(255, 59, 48, 0.08);

  button {
    margin-top: 12px;
    padding: 8px 20px;
    border: none;
    border-radius: 8px;
    color: white;
    background: #0066cc;
    cursor: pointer;
  }
`;
