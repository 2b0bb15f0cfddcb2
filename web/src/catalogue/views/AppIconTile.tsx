import { memo, useState } from 'react';
import type { CatalogApp } from '../../shared/appContracts';
import { iconBackground } from '../display/iconColor';
import { firstLetter } from '../display/letterTile';
import { imageSource } from '../display/safeAddresses';
import { useCheckedPicture } from '../icons/checkedPictures';

interface AppIconTileProps {
  app: CatalogApp;
  className: string;
}

/**
 * The app's icon over its tile colour, once the core has checked it (the bare colour until then);
 * the name's first letter when it has none, or it fails the check or to load.
 */
export const AppIconTile = memo(function AppIconTile({ app, className }: AppIconTileProps) {
  const picture = useCheckedPicture(imageSource(app.icon));
  const [failedSource, setFailedSource] = useState<string | undefined>(undefined);
  const source = picture.state === 'ready' && picture.source !== failedSource ? picture.source : undefined;
  return (
    <div className={className} style={{ backgroundColor: iconBackground(app.iconBgColor) }} data-testid="icon-tile">
      {source !== undefined ? (
        <img src={source} alt={app.name} loading="lazy" decoding="async" onError={() => setFailedSource(source)} />
      ) : (
        picture.state !== 'checking' && (
          <span className="icon-letter" aria-label={app.name}>
            {firstLetter(app.name)}
          </span>
        )
      )}
    </div>
  );
});
