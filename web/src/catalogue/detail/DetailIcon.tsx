import { useState } from 'react';
import type { CatalogApp } from '../../shared/appContracts';
import { letterTileImage } from '../display/letterTile';
import { imageSource } from '../display/safeAddresses';

/**
 * The page's icon. One that does not load (an empty or unusable address counts as not loading)
 * is replaced, once, by the tile of the name's first letter; a record without an icon shows the
 * empty box.
 */
export function DetailIcon({ app }: { app: CatalogApp }) {
  const [failed, setFailed] = useState(false);
  if (app.icon === undefined) return null;
  const source = imageSource(app.icon);
  const useTile = failed || source === undefined;
  return (
    <img
      src={useTile ? letterTileImage(app.name) : source}
      alt={app.name}
      data-testid="detail-icon"
      onError={useTile ? undefined : () => setFailed(true)}
    />
  );
}
