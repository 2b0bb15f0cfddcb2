import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { BACKGROUND_PRESETS } from '../../shared/backgroundPresets';
import { writeStoredText } from '../../shared/storage';
import { storeBackgroundInUse } from '../../shared/storedBackground';
import { readBackgroundImage, readBackgroundOpacity, readTheme, readViewMode } from './appearanceStorage';
import { preloadImage } from './preloadImage';
import { applyThemeVariables, removeRootVariables, setRootOpacity } from './rootVariables';

const THEME_WRITE_DELAY_MS = 50;
// Opacities closer than this are the same setting.
const OPACITY_STEP = 0.01;

export interface Appearance {
  theme: string;
  backgroundImage: string;
  backgroundOpacity: number;
  viewMode: string;
  handleThemeChange: (theme: string) => void;
  handleBackgroundChange: (url: string, opacity?: number) => void;
  handleViewModeChange: (mode: string) => void;
}

/** Theme, background and view mode: restored at start, stored on change, published on the root. */
export function useAppearance(): Appearance {
  const [theme, setTheme] = useState(readTheme);
  const [backgroundImage, setBackgroundImage] = useState(readBackgroundImage);
  const [backgroundOpacity, setBackgroundOpacity] = useState(readBackgroundOpacity);
  const [viewMode, setViewMode] = useState(readViewMode);
  const current = useRef({ theme, backgroundImage, backgroundOpacity });
  current.current = { theme, backgroundImage, backgroundOpacity };
  // The theme last asked for: its state follows a frame later, so two changes within one frame
  // are compared with each other, not with the state.
  const requestedTheme = useRef(theme);
  const themeFrame = useRef<number | undefined>(undefined);
  const pendingThemeWrite = useRef<{ timer: number; theme: string } | undefined>(undefined);

  // Warm-up, once: colours at once, then the current background and the presets.
  useEffect(() => {
    applyThemeVariables(current.current.theme);
    const frame = requestAnimationFrame(() => setRootOpacity(current.current.backgroundOpacity));
    void preloadImage(current.current.backgroundImage).then(() =>
      Promise.all(BACKGROUND_PRESETS.filter((preset) => preset.url).map((preset) => preloadImage(preset.url))),
    );
    return () => {
      cancelAnimationFrame(frame);
      if (themeFrame.current !== undefined) cancelAnimationFrame(themeFrame.current);
      // A theme chosen just before the page went is still stored.
      const pending = pendingThemeWrite.current;
      if (pending) {
        window.clearTimeout(pending.timer);
        pendingThemeWrite.current = undefined;
        writeStoredText('theme', pending.theme);
      }
    };
  }, []);

  useLayoutEffect(() => {
    removeRootVariables();
    applyThemeVariables(theme);
    setRootOpacity(backgroundOpacity);
    return removeRootVariables;
  }, [theme, backgroundOpacity]);

  useEffect(() => {
    storeBackgroundInUse(backgroundImage);
  }, [backgroundImage]);

  useEffect(() => {
    writeStoredText('viewMode', viewMode);
  }, [viewMode]);

  const handleThemeChange = useCallback((next: string) => {
    if (next === requestedTheme.current) return;
    requestedTheme.current = next;
    applyThemeVariables(next);
    if (themeFrame.current !== undefined) cancelAnimationFrame(themeFrame.current);
    themeFrame.current = requestAnimationFrame(() => {
      themeFrame.current = undefined;
      setTheme(next);
    });
    window.clearTimeout(pendingThemeWrite.current?.timer);
    const timer = window.setTimeout(() => {
      pendingThemeWrite.current = undefined;
      writeStoredText('theme', next);
    }, THEME_WRITE_DELAY_MS);
    pendingThemeWrite.current = { timer, theme: next };
  }, []);

  const handleBackgroundChange = useCallback((url: string, opacity?: number) => {
    const { backgroundImage: currentImage, backgroundOpacity: currentOpacity } = current.current;
    const hasOpacity = typeof opacity === 'number' && Number.isFinite(opacity);
    const opacityChanged = hasOpacity && Math.abs(opacity - currentOpacity) >= OPACITY_STEP;
    if (url === currentImage && hasOpacity && !opacityChanged) return;
    const loaded = preloadImage(url);
    if (hasOpacity) requestAnimationFrame(() => setRootOpacity(opacity));
    void loaded.then(() => {
      if (url !== currentImage) setBackgroundImage(url);
      if (opacityChanged) {
        setBackgroundOpacity(opacity);
        writeStoredText('backgroundOpacity', String(opacity));
      }
    });
  }, []);

  const handleViewModeChange = useCallback((mode: string) => setViewMode(mode), []);

  return {
    theme,
    backgroundImage,
    backgroundOpacity,
    viewMode,
    handleThemeChange,
    handleBackgroundChange,
    handleViewModeChange,
  };
}
