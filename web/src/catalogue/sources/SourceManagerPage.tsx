// The page on which the user manages catalogue sources: import files by the chooser or by
// dropping them, add an address, enable, disable and delete. Its only messages are the error
// line, the progress bar, the status line and the apps the catalogue left out; it shows no toast.
import { useTranslation } from 'react-i18next';
import type { SourceManagerPageProps } from '../../shared/appContracts';
import { MAX_CATALOGUE_APPS } from '../loader/catalogueBound';
import { AddressForm } from './AddressForm';
import { DropZone } from './DropZone';
import { SourceCard } from './SourceCard';
import { Divider, EmptyList, ErrorLine, LeftOutLine, Page, SourceListColumn } from './SourceManagerPage.styles';
import { useLeftOutApps } from './useLeftOutApps';
import { useSourceManager } from './useSourceManager';

export default function SourceManagerPage({ theme, onSourcesChange }: SourceManagerPageProps) {
  const { t, i18n } = useTranslation();
  const manager = useSourceManager(onSourcesChange);
  const leftOut = useLeftOutApps();
  return (
    <Page $theme={theme} data-testid="source-manager">
      {manager.errorText && <ErrorLine data-testid="source-error">{manager.errorText}</ErrorLine>}
      {leftOut.total > 0 && (
        <LeftOutLine data-testid="apps-left-out">
          {`${t('sourceManager.appsLeftOut')}: ${leftOut.total.toLocaleString(i18n.language)} ` +
            `(${t('sourceManager.catalogueLimit')}: ${MAX_CATALOGUE_APPS.toLocaleString(i18n.language)}) ` +
            t('sourceManager.leftOutHint')}
        </LeftOutLine>
      )}
      <DropZone theme={theme} onFiles={(files) => void manager.importSourceFiles(files)} />
      <Divider $theme={theme}>
        <span>OR</span>
      </Divider>
      <AddressForm
        theme={theme}
        url={manager.url}
        onUrlChange={manager.setUrl}
        onSubmit={(event) => void manager.handleAddSource(event)}
        validating={manager.validating}
        progress={manager.validationProgress}
        connectionStatus={manager.connectionStatus}
      />
      <SourceListColumn>
        {manager.sources.length === 0 ? (
          <EmptyList $theme={theme}>{t('sourceManager.noSources')}</EmptyList>
        ) : (
          manager.sources.map((source, index) => (
            <SourceCard
              key={`${index}:${source.id}`}
              theme={theme}
              source={source}
              leftOut={leftOut.bySource.get(source.id) ?? 0}
              onToggle={manager.handleToggleSource}
              onDelete={(id) => void manager.handleDeleteSource(id)}
            />
          ))
        )}
      </SourceListColumn>
    </Page>
  );
}
