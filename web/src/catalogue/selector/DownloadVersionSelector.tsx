import { useState, type MouseEvent } from 'react';
import type { AppDetailPageProps, AppDownloadState, CatalogApp, DownloadControlAction } from '../../shared/appContracts';
import { DirectionBlocks } from '../detail/DirectionBlocks';
import { buildLineText } from '../display/catalogTexts';
import { cutCombiningMarkRuns } from '../loader/combiningMarks';
import { PlatformIcon } from './PlatformIcon';
import {
  ArchitectureTile,
  DetailsPanel,
  NotSupportedPanel,
  PlatformTab,
  RequirementsNote,
  SelectorContainer,
  SelectorHeading,
  TabRow,
  TileGrid,
  VariantButtonBlock,
} from './DownloadVersionSelector.styles';
import { VariantDownloadButton } from './VariantDownloadButton';
import { VariantDropdown } from './VariantDropdown';
import {
  architectureLabel,
  buildVariantApp,
  controlRecord,
  hasSupportedVariant,
  initialArchitecture,
  initialPlatform,
  isVariantSupported,
  platformLabel,
  variantKey,
  type Builds,
} from './variants';

export type DownloadVersionSelectorProps = Omit<AppDetailPageProps, 'onBack'>;

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The platform's system requirements, when the app names a text for it. */
function requirementOf(app: CatalogApp, platform: string): string {
  const requirements = app.systemRequirements;
  if (!platform || !isObject(requirements) || !Object.prototype.hasOwnProperty.call(requirements, platform)) return '';
  const text = requirements[platform];
  return typeof text === 'string' ? text : '';
}

/** An app without builds: one plain button that downloads the app itself, whatever its state. */
function PlainDownload({ app, onDownload }: { app: CatalogApp; onDownload: (app: CatalogApp) => void }) {
  const press = (event: MouseEvent) => {
    event.stopPropagation();
    onDownload(app);
  };
  return (
    <VariantDownloadButton status="idle" disabled={false} onClick={press} data-testid="plain-download">
      下载
    </VariantDownloadButton>
  );
}

/** The download block of the app's page: platform tabs, architecture tiles and one button. */
export function DownloadVersionSelector(props: DownloadVersionSelectorProps) {
  const { app, onDownload } = props;
  if (!isObject(app.downloads)) return <PlainDownload app={app} onDownload={(a) => void onDownload(a)} />;
  return <VersionPicker {...props} downloads={app.downloads as Record<string, Builds>} />;
}

function VersionPicker(props: DownloadVersionSelectorProps & { downloads: Record<string, Builds> }) {
  const { app, theme, downloads, onDownload, getDownloadState, handleDownloadControl, getDownloadButtonText, formatFileSize } =
    props;
  const [platform, setPlatform] = useState(() => initialPlatform(downloads, navigator.userAgent));
  const [architecture, setArchitecture] = useState(() => initialArchitecture(downloads[platform]));
  const [isDropdownOpen, setDropdownOpen] = useState(false);

  const builds = platform ? downloads[platform] : undefined;
  const candidate = builds && architecture ? builds[architecture] : undefined;
  const selected = isVariantSupported(candidate) ? candidate : undefined;
  const key = variantKey(app, platform, architecture);
  const state: AppDownloadState = getDownloadState(key);
  const { status } = state;
  const requirement = requirementOf(app, platform);

  const choosePlatform = (next: string) => {
    // The active tab pressed again keeps the chosen build.
    if (next === platform) return;
    setPlatform(next);
    setArchitecture(initialArchitecture(downloads[next]));
  };
  const control = (action: DownloadControlAction) =>
    void handleDownloadControl(controlRecord(app, platform, architecture), action);
  const start = () => {
    if (selected) void onDownload(buildVariantApp(app, platform, architecture, selected));
  };
  const press = (event: MouseEvent) => {
    event.stopPropagation();
    if (status === 'pausing' || status === 'resuming') return;
    if (status === 'completed') control('open');
    else if (status === 'downloading') control('pause');
    else if (status === 'paused') control('resume');
    else start();
  };
  const toggleDropdown =
    status === 'idle'
      ? undefined
      : (event: MouseEvent) => {
          event.stopPropagation();
          setDropdownOpen((open) => !open);
        };

  return (
    <SelectorContainer $theme={theme} data-testid="version-selector">
      <SelectorHeading $theme={theme}>选择下载版本</SelectorHeading>
      {Object.keys(downloads).length > 0 && (
        <TabRow>
          {Object.keys(downloads).map((key) => (
            <PlatformTab
              key={key}
              type="button"
              $theme={theme}
              $active={key === platform}
              aria-pressed={key === platform}
              onClick={() => choosePlatform(key)}
            >
              <PlatformIcon platform={key} />
              {platformLabel(key)}
            </PlatformTab>
          ))}
        </TabRow>
      )}
      {builds && Object.keys(builds).length > 0 && (
        <TileGrid>
          {Object.entries(builds).map(([key, variant]) => {
            const supported = isVariantSupported(variant);
            return (
              <ArchitectureTile
                key={key}
                $theme={theme}
                $selected={supported && key === architecture}
                $supported={supported}
                data-testid="architecture-tile"
                data-architecture={key}
                onClick={supported ? () => setArchitecture(key) : undefined}
              >
                <div className="tile-name">
                  {architectureLabel(key)}
                  {!supported && <span className="tile-unsupported-mark">（不适配）</span>}
                </div>
                <div className="tile-info">
                  {supported ? (
                    <>
                      <span>{variant.size === undefined || variant.size === '' ? '未知大小' : buildLineText(String(variant.size))}</span>
                      <span>{variant.filename ? buildLineText(variant.filename) : '未知文件名'}</span>
                    </>
                  ) : (
                    <span className="tile-unsupported">暂不支持此架构</span>
                  )}
                </div>
              </ArchitectureTile>
            );
          })}
        </TileGrid>
      )}
      {selected && (
        <DetailsPanel $theme={theme} data-testid="variant-details">
          <div>
            <span>文件名:</span>
            <span>{selected.filename === undefined ? undefined : buildLineText(selected.filename)}</span>
          </div>
          <div>
            <span>文件大小:</span>
            <span>{selected.size === undefined ? '' : buildLineText(String(selected.size))}</span>
          </div>
          <div>
            <span>平台:</span>
            <span>
              {platformLabel(platform)} ({architectureLabel(architecture)})
            </span>
          </div>
        </DetailsPanel>
      )}
      {requirement ? (
        <RequirementsNote $theme={theme}>
          <strong>系统要求:</strong>
          <DirectionBlocks text={cutCombiningMarkRuns(requirement)} />
        </RequirementsNote>
      ) : null}
      {platform && !hasSupportedVariant(builds) && (
        <NotSupportedPanel $theme={theme} data-testid="not-supported">
          <div className="sign">⚠️</div>
          <div className="title">该系统暂不适配</div>
          <div className="line">{platformLabel(platform)} 系统的安装包暂未提供，请选择其他系统或等待后续更新</div>
        </NotSupportedPanel>
      )}
      <VariantButtonBlock>
        <VariantDownloadButton
          status={status}
          progress={state.progress}
          disabled={!selected || status === 'pausing' || status === 'resuming'}
          onClick={press}
          onContextMenu={toggleDropdown}
          data-testid="variant-download"
        >
          {getDownloadButtonText(key)}
        </VariantDownloadButton>
        {isDropdownOpen && status !== 'idle' && (
          <VariantDropdown theme={theme} state={state} formatFileSize={formatFileSize} onAction={control} />
        )}
      </VariantButtonBlock>
    </SelectorContainer>
  );
}
