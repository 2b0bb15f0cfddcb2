import { memo } from 'react';
import { cardText, cutDescription, gridPriceText } from '../display/catalogTexts';
import type { AppItemProps } from './appItemProps';
import { AppIconTile } from './AppIconTile';
import { cardLine } from './cardLine';
import { DownloadControl } from './DownloadControl';

/** One app of the list; a click outside its download control opens the app's page. */
export const AppListRow = memo(function AppListRow(props: AppItemProps) {
  const { app, isDropdownOpen, onSelect, t, ...download } = props;
  return (
    <div
      className="app-list-item"
      data-testid="app-row"
      data-dropdown-open={isDropdownOpen || undefined}
      onClick={() => onSelect(app)}
    >
      <AppIconTile app={app} className="app-list-icon-tile" />
      <div className="app-list-body">
        <div className="app-list-text">
          <h3 className="app-list-name">
            {cardLine(cardText(app.name))}
          </h3>
          <div className="app-list-developer">
            {cardLine(cardText(app.developer || t('app.noDescription')))}
          </div>
          <div className="app-list-description">
            {cardLine(cutDescription(app.description))}
          </div>
        </div>
        <div className="app-list-actions">
          <span className="price-tag" data-testid="price-tag">
            {cardLine(gridPriceText(app.price))}
          </span>
          <DownloadControl app={app} isDropdownOpen={isDropdownOpen} t={t} {...download} />
        </div>
      </div>
    </div>
  );
});
