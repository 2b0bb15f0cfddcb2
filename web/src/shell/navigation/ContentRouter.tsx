import { Suspense, useEffect, type ReactNode, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import type { CatalogApp, CatalogViews, DownloadController } from '../../shared/appContracts';
import { EmptyState } from '../layout/EmptyState';
import { CatalogueFrame, LoadingPlaceholder, PageFade } from '../layout/PageLayout.styles';
import { MessageCenterPage } from '../../messages/MessageCenterPage';
import type { Appearance } from './useAppearance';
import type { Route } from './chooseRoute';
import { PageWaitingText } from './lazyPage';
import { AppDetailPage, DownloadManagerPage, SettingsPage, SourceManagerPage } from './lazyPages';

interface ContentRouterProps {
  route: Route;
  appearance: Appearance;
  language: string;
  onLanguageChange: (language: string) => void;
  catalog: CatalogViews;
  selectedApp: CatalogApp | null;
  onCategoryChange: (id: string) => void;
  downloads: DownloadController;
  downloadManagerRef: RefObject<unknown>;
}

function Waiting({ text, children }: { text: string; children: ReactNode }) {
  const placeholder = <LoadingPlaceholder>{text}</LoadingPlaceholder>;
  return (
    <PageWaitingText.Provider value={placeholder}>
      <Suspense fallback={placeholder}>{children}</Suspense>
    </PageWaitingText.Provider>
  );
}

export function ContentRouter(props: ContentRouterProps) {
  const { t } = useTranslation();
  const { route, appearance, catalog } = props;
  const { theme } = appearance;
  // An app's page is loaded while its catalogue is shown, so its first opening never suspends.
  useEffect(() => {
    if (route === 'apps') AppDetailPage.preload();
  }, [route]);

  const content = (): ReactNode => {
    switch (route) {
      case 'preparing':
        return null;
      case 'settings':
        return (
          <Waiting text="加载设置...">
            <SettingsPage
              theme={theme}
              language={props.language}
              viewMode={appearance.viewMode}
              onThemeChange={appearance.handleThemeChange}
              onLanguageChange={props.onLanguageChange}
              onViewModeChange={appearance.handleViewModeChange}
              backgroundImage={appearance.backgroundImage}
              onBackgroundImageChange={appearance.handleBackgroundChange}
            />
          </Waiting>
        );
      case 'sources':
        return (
          <Waiting text="加载源管理器...">
            <SourceManagerPage theme={theme} onSourcesChange={() => catalog.reloadApps()} />
          </Waiting>
        );
      case 'downloadManager':
        return (
          <Waiting text="加载下载管理器...">
            <DownloadManagerPage
              theme={theme}
              onDownloadRemoved={props.downloads.handleDownloadRemoved}
              downloadManagerRef={props.downloadManagerRef}
            />
          </Waiting>
        );
      case 'messages':
        return <MessageCenterPage theme={theme} />;
      case 'detail':
        return (
          <Waiting text="加载应用详情...">
            <AppDetailPage
              app={props.selectedApp!}
              theme={theme}
              onBack={catalog.handleBackToList}
              onDownload={props.downloads.handleDownload}
              getDownloadState={props.downloads.getDownloadState}
              handleDownloadControl={props.downloads.handleDownloadControl}
              getDownloadButtonText={props.downloads.getDownloadButtonText}
              formatFileSize={props.downloads.formatFileSize}
            />
          </Waiting>
        );
      case 'loading':
        return <div>{t('common.loading')}</div>;
      case 'noResults':
        return <div>{t('common.noResults')}</div>;
      case 'empty':
        return <EmptyState theme={theme} onAddSource={() => props.onCategoryChange('sources')} />;
      case 'apps':
        return null;
    }
  };

  if (route === 'preparing') return <LoadingPlaceholder>准备页面...</LoadingPlaceholder>;
  const covered = route !== 'apps';
  return (
    <>
      {covered && (
        <PageFade key={route} data-route={route}>
          {content()}
        </PageFade>
      )}
      {/* The catalogue stays drawn under every page: building fifteen thousand cards again on the
          way back would cost seconds, and for a while twice the memory. */}
      <CatalogueFrame data-route={covered ? undefined : 'apps'} data-covered={covered || undefined} aria-hidden={covered || undefined}>
        {appearance.viewMode === 'grid' ? catalog.renderGridView(covered) : catalog.renderListView(covered)}
      </CatalogueFrame>
    </>
  );
}
