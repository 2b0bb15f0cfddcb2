import { useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { isBackgroundAddress } from '../../shared/backgroundAddress';
import { OPACITY_STORAGE_KEY, parseOpacity, readStoredOpacity } from '../../shared/backgroundOpacity';
import { BACKGROUND_PRESETS } from '../../shared/backgroundPresets';
import { removeStored, writeStoredText } from '../../shared/storage';
import { CUSTOM_BACKGROUND_KEY, readCustomBackground } from '../../shared/storedBackground';
import { imageToStore, loadImage, readAsDataUrl, refuseImageFile } from '../background/imageFile';
import { preloadPresetImages, whenIdle } from '../background/presetPreload';
import { previewBackgroundOpacity } from '../background/previewOpacity';
import { showErrorToast } from '../notify';

/** The custom picture while an uploaded file is being read. */
export const LOADING = 'loading';
// Opacities closer than this are the same setting.
const SAME = 0.01;

const FULL_STORAGE_TEXT = '图片太大，无法保存到本地，请选择更小的图片';

function liveRootOpacity(): number | null {
  return parseOpacity(getComputedStyle(document.documentElement).getPropertyValue('--app-bg-opacity').trim());
}

interface BackgroundSettingsInput {
  backgroundImage: string;
  theme: string;
  onBackgroundImageChange: (url: string, opacity?: number) => void;
}

/** The background section's state: the custom picture, the URL field and the opacity. */
export function useBackgroundSettings({ backgroundImage, theme, onBackgroundImageChange }: BackgroundSettingsInput) {
  const [customImage, setCustomImage] = useState(readCustomBackground);
  const [imageUrlInput, setImageUrlInput] = useState('');
  const [currentOpacity, setCurrentOpacity] = useState(readStoredOpacity);
  // What the asynchronous steps and the memoised slider's callback read: always the latest.
  const latest = useRef({ backgroundImage, onBackgroundImageChange, currentOpacity });
  latest.current = { backgroundImage, onBackgroundImageChange, currentOpacity };

  useEffect(() => {
    const live = liveRootOpacity();
    if (live !== null && Math.abs(live - latest.current.currentOpacity) > SAME) setCurrentOpacity(live);
  }, []);

  // The stored opacity wins over a differing live value.
  useEffect(() => {
    const stored = readStoredOpacity();
    if (Math.abs(stored - currentOpacity) > SAME) {
      setCurrentOpacity(stored);
      previewBackgroundOpacity(stored);
    }
  }, [backgroundImage, theme, currentOpacity]);

  useEffect(() => whenIdle(() => preloadPresetImages(BACKGROUND_PRESETS)), []);

  /** Stores and uses a new custom picture; false, with the user told, when it cannot be stored. */
  const takeCustomImage = useCallback((image: string): boolean => {
    if (!writeStoredText(CUSTOM_BACKGROUND_KEY, image)) {
      showErrorToast(FULL_STORAGE_TEXT);
      return false;
    }
    setCustomImage(image);
    latest.current.onBackgroundImageChange(image, latest.current.currentOpacity);
    return true;
  }, []);

  const selectBackground = useCallback(
    (id: string, image: string) => {
      const url = id === 'custom' ? customImage : image;
      onBackgroundImageChange(url, currentOpacity);
    },
    [customImage, currentOpacity, onBackgroundImageChange],
  );

  const handleImageUpload = useCallback(
    async (event: ChangeEvent<HTMLInputElement>) => {
      const input = event.target;
      const file = input.files?.[0];
      // Cleared, so that choosing the same file again (after a removal) is a change again.
      input.value = '';
      if (!file) return;
      const refusal = refuseImageFile(file);
      if (refusal) {
        showErrorToast(refusal);
        return;
      }
      setCustomImage(LOADING);
      let dataUrl: string;
      try {
        dataUrl = await readAsDataUrl(file);
      } catch (error) {
        console.error('读取图片文件失败:', error);
        setCustomImage(readCustomBackground());
        showErrorToast('图片读取失败，请重试');
        return;
      }
      let image: HTMLImageElement;
      try {
        image = await loadImage(dataUrl);
      } catch {
        showErrorToast('图片加载失败，请尝试其他图片');
        setCustomImage('');
        return;
      }
      if (!takeCustomImage(imageToStore(image, dataUrl))) setCustomImage(readCustomBackground());
    },
    [takeCustomImage],
  );

  const loadImageFromUrl = useCallback(async () => {
    const text = imageUrlInput.trim();
    if (!text) {
      showErrorToast('请输入图片URL');
      return;
    }
    if (!isBackgroundAddress(text)) {
      showErrorToast('请输入有效的URL地址');
      return;
    }
    try {
      await loadImage(text);
    } catch {
      showErrorToast('无法加载图片，请检查URL是否正确');
      return;
    }
    if (takeCustomImage(text)) setImageUrlInput('');
  }, [imageUrlInput, takeCustomImage]);

  const removeCustomBackground = useCallback(() => {
    const previous = customImage;
    setCustomImage('');
    removeStored(CUSTOM_BACKGROUND_KEY);
    if (previous && backgroundImage === previous) selectBackground('none', '');
  }, [customImage, backgroundImage, selectBackground]);

  const handleOpacityChange = useCallback((value: number) => {
    const { currentOpacity: committed, backgroundImage: image, onBackgroundImageChange: notify } = latest.current;
    if (Math.abs(value - committed) < SAME) return;
    latest.current.currentOpacity = value;
    setCurrentOpacity(value);
    writeStoredText(OPACITY_STORAGE_KEY, String(value));
    if (typeof notify === 'function') notify(image || '', value);
  }, []);

  return {
    customImage,
    imageUrlInput,
    setImageUrlInput,
    currentOpacity,
    selectBackground,
    handleImageUpload,
    loadImageFromUrl,
    removeCustomBackground,
    handleOpacityChange,
  };
}
