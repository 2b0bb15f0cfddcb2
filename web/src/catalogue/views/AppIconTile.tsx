import { memo, useState } from 'react';
import type { CatalogApp } from '../../shared/appContracts';
import { iconBackground } from '../display/iconColor';
import { firstLetter } from '../display/letterTile';
import { imageSource } from '../display/safeAddresses';

interface AppIconTileProps {
  app: CatalogApp;
  className: string;
}

/** The app's icon over its tile colour; the name's first letter when it has none or it fails. */
export const AppIconTile = memo(function AppIconTile({ app, className }: AppIconTileProps) {
  const source = imageSource(app.icon);
  const [failedSource, setFailedSource] = useState<string | undefined>(undefined);
  const showImage = source !== undefined && source !== failedSource;
  return (
    <div className={className} style={{ backgroundColor: iconBackground(app.iconBgColor) }} data-testid="icon-tile">
      {showImage ? (
        <img src={source} alt={app.name} loading="lazy" decoding="async" onError={() => setFailedSource(source)} />
      ) : (
        <span className="icon-letter" aria-label={app.name}>
          {firstLetter(app.name)}
        </span>
      )}
    </div>
  );
});
