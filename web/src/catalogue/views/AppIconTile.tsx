import { memo } from 'react';
import type { CatalogApp } from '../../shared/appContracts';
import { iconBackground } from '../display/iconColor';
import { firstLetter } from '../display/letterTile';
import { imageSource } from '../display/safeAddresses';
import { useShownPicture } from '../icons/checkedPictures';
import { useNearWindow } from './nearWindow';

interface AppIconTileProps {
  app: CatalogApp;
  className: string;
}

/**
 * The app's icon over its tile colour, once the tile has come near the window and the core has
 * checked the icon (the bare colour until then); the name's first letter when it has none, or it
 * fails the check or to load. The core may have let a picture it checked long ago go from its
 * store, so an icon that fails to load is checked once more; one that fails again is one the
 * view cannot show, and is not asked for again.
 */
export const AppIconTile = memo(function AppIconTile({ app, className }: AppIconTileProps) {
  const [tile, near] = useNearWindow();
  const { picture, round, loadFailed } = useShownPicture(imageSource(app.icon), near);
  const source = picture.state === 'ready' ? picture.source : undefined;
  return (
    <div ref={tile} className={className} style={{ backgroundColor: iconBackground(app.iconBgColor) }} data-testid="icon-tile">
      {source !== undefined ? (
        // A new element for the second round, so the browser loads the address anew.
        <img key={round} src={source} alt={app.name} loading="lazy" decoding="async" onError={loadFailed} />
      ) : (
        near &&
        picture.state !== 'checking' && (
          <span className="icon-letter" aria-label={app.name}>
            {firstLetter(app.name)}
          </span>
        )
      )}
    </div>
  );
});
