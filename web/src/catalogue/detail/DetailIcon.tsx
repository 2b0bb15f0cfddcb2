import type { CatalogApp } from '../../shared/appContracts';
import { letterTileImage } from '../display/letterTile';
import { imageSource } from '../display/safeAddresses';
import { useShownPicture } from '../icons/checkedPictures';

/**
 * The page's icon, once the core has checked it. One that does not load (an empty or unusable
 * address, or one that fails the check, counts as not loading) is checked once more, since the
 * core may have let it go from its store, and then replaced, once, by the tile of the name's
 * first letter; a record without an icon shows the empty box, and so does one whose icon is
 * still being checked.
 */
export function DetailIcon({ app }: { app: CatalogApp }) {
  const { picture, round, loadFailed } = useShownPicture(imageSource(app.icon));
  if (app.icon === undefined || picture.state === 'checking') return null;
  const useTile = picture.state !== 'ready';
  return (
    <img
      key={round}
      src={picture.state === 'ready' ? picture.source : letterTileImage(app.name)}
      alt={app.name}
      data-testid="detail-icon"
      onError={useTile ? undefined : loadFailed}
    />
  );
}
