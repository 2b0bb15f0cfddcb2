import { useCallback, useEffect, useRef, useState } from 'react';
import type { CatalogApp } from '../../shared/appContracts';

export interface Navigation {
  currentCategory: string;
  isDownloadManagerVisible: boolean;
  isMessagesVisible: boolean;
  selectedApp: CatalogApp | null;
  setSelectedApp: (app: CatalogApp | null) => void;
  openDropdownId: string | null;
  setOpenDropdownId: (id: string | null) => void;
  isPageReady: boolean;
  setIsPageReady: (ready: boolean) => void;
  handleCategoryChange: (id: string) => void;
  toggleDownloadManager: () => void;
  toggleMessages: () => void;
}

/**
 * Where the user is: the navigation id, the two overlays, the selected app and the open
 * download dropdown.
 */
export function useNavigation(): Navigation {
  const [currentCategory, setCurrentCategory] = useState('dev-tools');
  const [isDownloadManagerVisible, setDownloadManagerVisible] = useState(false);
  const [isMessagesVisible, setMessagesVisible] = useState(false);
  const [selectedApp, setSelectedApp] = useState<CatalogApp | null>(null);
  const [openDropdownId, setOpenDropdownId] = useState<string | null>(null);
  const [isPageReady, setIsPageReady] = useState(false);
  const category = useRef(currentCategory);
  category.current = currentCategory;

  const handleCategoryChange = useCallback((id: string) => {
    if (id === category.current) return;
    setDownloadManagerVisible(false);
    setSelectedApp(null);
    setCurrentCategory(id);
  }, []);

  const toggleDownloadManager = useCallback(() => {
    setDownloadManagerVisible((visible) => {
      if (!visible) setMessagesVisible(false);
      return !visible;
    });
  }, []);

  const toggleMessages = useCallback(() => {
    setMessagesVisible((visible) => {
      if (!visible) setDownloadManagerVisible(false);
      return !visible;
    });
  }, []);

  // A press outside every download button and dropdown closes the open dropdown.
  const dropdown = useRef(openDropdownId);
  dropdown.current = openDropdownId;
  useEffect(() => {
    const onMouseDown = (event: MouseEvent) => {
      if (dropdown.current === null) return;
      const target = event.target;
      if (target instanceof Element && target.closest('[data-download-dropdown]')) return;
      setOpenDropdownId(null);
    };
    document.addEventListener('mousedown', onMouseDown);
    return () => document.removeEventListener('mousedown', onMouseDown);
  }, []);

  return {
    currentCategory,
    isDownloadManagerVisible,
    isMessagesVisible,
    selectedApp,
    setSelectedApp,
    openDropdownId,
    setOpenDropdownId,
    isPageReady,
    setIsPageReady,
    handleCategoryChange,
    toggleDownloadManager,
    toggleMessages,
  };
}
