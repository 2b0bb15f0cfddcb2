// The page on which the user manages catalogue sources: import files by the chooser or by
// dropping them, add an address, enable, disable and delete. Its only messages are the error
// line, the progress bar and the status line; it shows no toast.
import { useTranslation } from 'react-i18next';
import type { SourceManagerPageProps } from '../../shared/appContracts';
import { AddressForm } from './AddressForm';
import { DropZone } from './DropZone';
import { SourceCard } from './SourceCard';
import { Divider, EmptyList, ErrorLine, Page, SourceListColumn } from './SourceManagerPage.styles';
import { useSourceManager } from './useSourceManager';

export default function SourceManagerPage({ theme, onSourcesChange }: SourceManagerPageProps) {
  const { t } = useTranslation();
  const manager = useSourceManager(onSourcesChange);
  return (
    <Page $theme={theme} data-testid="source-manager">
      {manager.errorText && <ErrorLine data-testid="source-error">{manager.errorText}</ErrorLine>}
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
              onToggle={manager.handleToggleSource}
              onDelete={(id) => void manager.handleDeleteSource(id)}
            />
          ))
        )}
      </SourceListColumn>
    </Page>
  );
}
