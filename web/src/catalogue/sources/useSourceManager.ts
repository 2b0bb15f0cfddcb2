// The source manager's state and its four operations: add by address, import files, enable or
// disable, delete. The store commits each change against what is stored at that moment, and the
// page then shows the list as committed. An operation still running when the page is left goes
// on: its source is stored and the catalogue reloaded.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { commandErrorText } from '../../platform/coreCommands';
import { askConfirmation } from '../../shared/askUser';
import { readAppSources, type AppSource } from '../../shared/catalogSources';
import { isGithubLink } from '../../shared/githubLinks';
import { addAddressSource, addFileSources, deleteSource, toggleSource } from '../../shared/sourceStore';
import { deriveSourceName } from './deriveSourceName';
import { isCatalogueFileName, readSourceFiles, type FailedFile, type ImportFailure } from './readSourceFiles';
import type { ConnectionStatus } from './SourceManagerPage.styles';
import { useTimedValue } from './useTimedValue';
import { validateSource, type ValidationProgress } from './validateSource';

const NO_PROGRESS: ValidationProgress = { progress: 0, status: '' };

const FAILURE_KEYS: Record<ImportFailure, string> = {
  tooLarge: 'sourceManager.fileTooLarge',
  read: 'sourceManager.readError',
  parse: 'sourceManager.parseError',
  notArray: 'sourceManager.invalidJson',
  process: 'sourceManager.processError',
};

/** The stored list as far as it can be read; what could not be read is reported, not fatal. */
function readListForPage(): AppSource[] {
  const { records, skipped, problem } = readAppSources();
  if (problem) console.warn('软件源列表无法读取，按空列表显示:', problem);
  else if (skipped > 0) console.warn(`软件源列表中有 ${skipped} 项无法读取，已忽略`);
  return records;
}

export function useSourceManager(onSourcesChange?: () => void) {
  const { t } = useTranslation();
  const [sources, setSources] = useState<AppSource[]>(readListForPage);
  const [url, setUrl] = useState('');
  // The add button is disabled while an address is checked; the ref also stops a second
  // submit that arrives before the page has re-rendered.
  const [validating, setValidating] = useState(false);
  const checking = useRef(false);
  const [errorText, showErrorFor] = useTimedValue('');
  const [validationProgress, holdProgressFor, setValidationProgress] = useTimedValue(NO_PROGRESS);
  const [connectionStatus, showStatusFor, setConnectionStatus] = useTimedValue<ConnectionStatus>('idle');

  const changed = useRef(onSourcesChange);
  useEffect(() => {
    changed.current = onSourcesChange;
  }, [onSourcesChange]);
  const reportChange = () => changed.current?.();

  const handleAddSource = async (event: FormEvent) => {
    event.preventDefault();
    if (checking.current) return;
    const address = url.trim();
    if (!address) {
      showErrorFor(t('sourceManager.enterUrl'), 1500);
      return;
    }
    checking.current = true;
    setValidating(true);
    setConnectionStatus('connecting');
    try {
      const result = await validateSource(address, { onProgress: setValidationProgress });
      const githubLink = isGithubLink(address);
      const next = addAddressSource({
        name: deriveSourceName(address),
        url: result.sourceUrl,
        originalUrl: result.needsProcessing || githubLink ? address : null,
        isGithubConverted: githubLink,
        snapshot: result.processedData,
      });
      setSources(next);
      setUrl('');
      showStatusFor('connected', 2000);
      holdProgressFor({ progress: 100, status: result.needsProcessing ? '处理完成！' : '验证完成！' }, 2000);
      reportChange();
    } catch (error) {
      showErrorFor(commandErrorText(error), 3000);
      setValidationProgress(NO_PROGRESS);
      showStatusFor('error', 3000);
    } finally {
      checking.current = false;
      setValidating(false);
    }
  };

  const failureReport = (failed: FailedFile[], succeeded: number) => {
    const summary = t(succeeded > 0 ? 'sourceManager.partialSuccess' : 'sourceManager.allFailed');
    const details = failed.map((file) => `${file.fileName} (${t(FAILURE_KEYS[file.reason])})`).join('; ');
    return `${summary}: ${details}`;
  };

  const importSourceFiles = async (files: readonly File[]) => {
    if (files.length === 0) return;
    const kept = files.filter((file) => isCatalogueFileName(file.name));
    if (kept.length === 0) {
      showErrorFor(t('sourceManager.invalidJson'), 1000);
      return;
    }
    const { read, failed } = await readSourceFiles(kept);
    if (read.length > 0) {
      const uploaded = t('sourceManager.uploadedSource');
      try {
        setSources(
          addFileSources(
            read.map((file) => ({
              name: `${uploaded}: ${file.fileName.replace('.json', '')}`,
              fileName: file.fileName,
              data: file.data,
            })),
          ),
        );
      } catch (error) {
        showErrorFor(commandErrorText(error), 5000);
        return;
      }
      reportChange();
    }
    if (failed.length > 0) showErrorFor(failureReport(failed, read.length), 5000);
  };

  const handleToggleSource = (id: number) => {
    try {
      setSources(toggleSource(id));
    } catch (error) {
      showErrorFor(commandErrorText(error), 3000);
    }
  };

  const handleDeleteSource = async (id: number) => {
    if (!(await askConfirmation(t('sourceManager.confirmDelete')))) return;
    try {
      setSources(deleteSource(id));
    } catch (error) {
      showErrorFor(commandErrorText(error), 3000);
      return;
    }
    reportChange();
  };

  return {
    sources,
    url,
    setUrl,
    validating,
    errorText,
    validationProgress,
    connectionStatus,
    handleAddSource,
    importSourceFiles,
    handleToggleSource,
    handleDeleteSource,
  };
}
