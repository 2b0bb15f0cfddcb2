import { useCallback, useEffect, useState } from 'react';
import type { CatalogApp, CatalogViews } from '../../shared/appContracts';

interface CatalogViewsInput {
  setIsPageReady: (ready: boolean) => void;
  setSelectedApp: (app: CatalogApp | null) => void;
}

// Temporary: an empty catalogue whose first load ends at once, until the catalogue views exist.
export function useCatalogViewsPlaceholder({ setIsPageReady, setSelectedApp }: CatalogViewsInput): CatalogViews {
  const [searchTerm, setSearchTerm] = useState('');
  useEffect(() => setIsPageReady(true), [setIsPageReady]);
  const handleBackToList = useCallback(() => setSelectedApp(null), [setSelectedApp]);
  return {
    isLoading: false,
    displayedApps: [],
    searchTerm,
    setSearchTerm,
    handleSearch: setSearchTerm,
    handleBackToList,
    reloadApps: () => {},
    renderGridView: () => null,
    renderListView: () => null,
  };
}
