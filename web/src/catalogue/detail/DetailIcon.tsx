import { useState } from 'react';
import type { CatalogApp } from '../../shared/appContracts';
import { letterTileImage } from '../display/letterTile';
import { imageSource } from '../display/safeAddresses';
import { useCheckedPicture } from '../icons/checkedPictures';

/**
 * The page's icon, once the core has checked it. One that does not load (an empty or unusable
 * address, or one that fails the check, counts as not loading) is replaced, once, by the tile of
 * the name's first letter; a record without an icon shows the empty box, and so does one whose
 * icon is still being checked.
 */
export function DetailIcon({ app }: { app: CatalogApp }) {
  const picture = useCheckedPicture(imageSource(app.icon));
  const [failed, setFailed] = useState(false);
  if (app.icon === undefined || picture.state === 'checking') return null;
  const useTile = failed || picture.state !== 'ready';
  return (
    <img
      src={picture.state === 'ready' && !useTile ? picture.source : letterTileImage(app.name)}
      alt={app.name}
      data-testid="detail-icon"
      onError={useTile ? undefined : () => setFailed(true)}
    />
  );
}
