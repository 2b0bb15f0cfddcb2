import { useCallback, useEffect, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { appKey } from './shared/appContracts';
import { SourceManagerEntry, TitleRow } from './catalogue/sources/SourceManagerEntry';
import { useCatalogViews } from './catalogue/views/useCatalogViews';
import { useAppDownloadController } from './downloads/controller/useAppDownloadController';
import { DownloadProgress } from './downloads/progress/DownloadProgress';
import { useLanguage } from './i18n/useLanguage';
import { ConfirmDialogContainer } from './shell/dialogs/ConfirmDialogContainer';
import { PromptDialogContainer } from './shell/dialogs/PromptDialogContainer';
import { AppHeader } from './shell/header/AppHeader';
import { AppContainer } from './shell/layout/AppContainer';
import { ContentArea, MainColumn } from './shell/layout/PageLayout.styles';
import { chooseRoute, pageIdentity, pageTitleKey } from './shell/navigation/chooseRoute';
import { ContentRouter } from './shell/navigation/ContentRouter';
import { useAppearance } from './shell/navigation/useAppearance';
import { useDownloadManagerDiagnostics } from './shell/navigation/useDownloadManagerDiagnostics';
import { useDownloadProgressCallbacks } from './shell/navigation/useDownloadProgressCallbacks';
import { useNavigation } from './shell/navigation/useNavigation';
import { useTopOfNewPage } from './shell/navigation/useTopOfNewPage';
import { NotificationContainer } from './shell/notifications/NotificationContainer';
import { Sidebar } from './shell/sidebar/Sidebar';
import { initWebKitCompatibility } from './shell/webkit/webkitCompat';

const COMPATIBILITY_SELECTORS = ['[data-sidebar="true"]', '#root', 'body', '[data-app-container="true"]'];
const CATALOGUE_CATEGORIES = ['dev-tools', 'software', 'tooldown'];

/** The page's root: the navigation shell around the catalogue views and the download controller. */
export function App() {
  const { t } = useTranslation();
  const { currentLanguage, changeLanguage } = useLanguage();
  const appearance = useAppearance();
  const navigation = useNavigation();
  const appDownloads = useAppDownloadController(navigation);
  const downloads = appDownloads.controller;
  const catalog = useCatalogViews({
    theme: appearance.theme,
    currentCategory: navigation.currentCategory,
    openDropdownId: navigation.openDropdownId,
    setIsPageReady: navigation.setIsPageReady,
    setSelectedApp: navigation.setSelectedApp,
    downloads: appDownloads,
  });
  const progressCallbacks = useDownloadProgressCallbacks(downloads.checkInstallStatus);
  const downloadManagerRef = useRef<unknown>(null);
  useDownloadManagerDiagnostics(navigation.isDownloadManagerVisible, downloadManagerRef);

  useEffect(
    () => initWebKitCompatibility({ autoRepaint: true, repaintDelay: 100, selectors: COMPATIBILITY_SELECTORS }),
    [],
  );

  const handleLanguageChange = useCallback((language: string) => changeLanguage(language), [changeLanguage]);

  const { theme, backgroundImage, backgroundOpacity, viewMode, handleViewModeChange } = appearance;
  const hasBackgroundImage = backgroundImage !== '';
  const { currentCategory, handleCategoryChange } = navigation;

  const sidebar = useMemo(
    () => (
      <Sidebar
        currentCategory={currentCategory}
        onCategorySelect={handleCategoryChange}
        defaultCollapsed
        theme={theme}
        hasBackgroundImage={hasBackgroundImage}
        backgroundOpacity={backgroundOpacity}
      />
    ),
    [currentCategory, handleCategoryChange, theme, hasBackgroundImage, backgroundOpacity],
  );

  const route = chooseRoute({
    isPageReady: navigation.isPageReady,
    currentCategory,
    isDownloadManagerVisible: navigation.isDownloadManagerVisible,
    isMessagesVisible: navigation.isMessagesVisible,
    hasSelectedApp: navigation.selectedApp !== null,
    isLoading: catalog.isLoading,
    appCount: catalog.displayedApps.length,
    searchTerm: catalog.searchTerm,
  });
  const titleKey = pageTitleKey(navigation.selectedApp !== null, currentCategory);
  const contentArea = useRef<HTMLElement>(null);
  const selectedAppKey = navigation.selectedApp ? appKey(navigation.selectedApp) : null;
  useTopOfNewPage(contentArea, pageIdentity(route, currentCategory, selectedAppKey));

  return (
    <AppContainer theme={theme} backgroundImage={backgroundImage} backgroundOpacity={backgroundOpacity}>
      {sidebar}
      <MainColumn>
        <AppHeader
          theme={theme}
          searchText={catalog.searchTerm}
          onSearch={catalog.handleSearch}
          onToggleDownloadManager={navigation.toggleDownloadManager}
          onToggleMessages={navigation.toggleMessages}
          isMessagesVisible={navigation.isMessagesVisible}
          isDownloadManagerVisible={navigation.isDownloadManagerVisible}
          hasBackgroundImage={hasBackgroundImage}
          backgroundOpacity={backgroundOpacity}
          viewMode={viewMode}
          onViewModeChange={handleViewModeChange}
        />
        <ContentArea ref={contentArea}>
          <TitleRow>
            <h2>{titleKey ? t(titleKey) : ''}</h2>
            {CATALOGUE_CATEGORIES.includes(currentCategory) && !navigation.selectedApp && (
              <SourceManagerEntry onOpen={() => handleCategoryChange('sources')} />
            )}
          </TitleRow>
          <ContentRouter
            route={route}
            appearance={appearance}
            language={currentLanguage}
            onLanguageChange={handleLanguageChange}
            catalog={catalog}
            selectedApp={navigation.selectedApp}
            onCategoryChange={handleCategoryChange}
            downloads={downloads}
            downloadManagerRef={downloadManagerRef}
          />
        </ContentArea>
      </MainColumn>
      <DownloadProgress {...progressCallbacks} />
      <NotificationContainer theme={theme} />
      <ConfirmDialogContainer theme={theme} />
      <PromptDialogContainer theme={theme} />
    </AppContainer>
  );
}
