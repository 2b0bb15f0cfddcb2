import { memo } from 'react';
import { cardDescription, cardText, gridPriceText } from '../display/catalogTexts';
import type { AppItemProps } from './appItemProps';
import { AppIconTile } from './AppIconTile';
import { cardLine } from './cardLine';
import { DownloadControl } from './DownloadControl';

/** One app of the grid; a click outside its download control opens the app's page. */
export const AppCard = memo(function AppCard(props: AppItemProps) {
  const { app, isDropdownOpen, onSelect, t, ...download } = props;
  return (
    <div
      className="app-card"
      data-testid="app-card"
      data-dropdown-open={isDropdownOpen || undefined}
      onClick={() => onSelect(app)}
    >
      <div className="app-card-header">
        <AppIconTile app={app} className="app-icon-tile" />
        <div className="app-card-title">
          <h3 className="app-name">
            {cardLine(cardText(app.name))}
          </h3>
          <div className="app-developer">
            {cardLine(cardText(app.developer || t('app.noDescription')))}
          </div>
        </div>
      </div>
      <p className="app-description">
        {cardLine(cardDescription(app.description))}
      </p>
      <div className="app-card-footer">
        <span className="price-tag" data-testid="price-tag">
          {cardLine(gridPriceText(app.price))}
        </span>
        <DownloadControl app={app} isDropdownOpen={isDropdownOpen} t={t} {...download} />
      </div>
    </div>
  );
});
