import { memo, type ReactNode } from 'react';
import { cssUrl, isBackgroundAddress } from '../../shared/backgroundAddress';
import { BackgroundTile, CustomBackgroundTile, TileBusy, TileCaption, UploadPlus } from './BackgroundSection.styles';

interface BackgroundOptionProps {
  imageUrl?: string;
  theme: string;
  selected: boolean;
  label?: string;
  onClick: () => void;
  isCustom?: boolean;
  customImageUrl?: string;
  hideUploadButton?: boolean;
  onUploadClick?: () => void;
  testId?: string;
  children?: ReactNode;
}

// The tile's picture goes in as an escaped inline style value, and only from an address a
// picture may come from.
function tileStyle(url: string | undefined) {
  return url && isBackgroundAddress(url) ? { backgroundImage: cssUrl(url) } : undefined;
}

/** One background tile: a preset, or the custom picture with its upload "+". */
function BackgroundOptionTile({
  imageUrl,
  theme,
  selected,
  label,
  onClick,
  isCustom = false,
  customImageUrl = '',
  hideUploadButton = false,
  onUploadClick,
  testId,
  children,
}: BackgroundOptionProps) {
  if (!isCustom) {
    return (
      <BackgroundTile
        $theme={theme}
        $selected={selected}
        style={tileStyle(imageUrl)}
        onClick={onClick}
        role="button"
        aria-pressed={selected}
        data-testid={testId}
      >
        <TileCaption>{label}</TileCaption>
      </BackgroundTile>
    );
  }
  const loading = customImageUrl === 'loading';
  const usable = customImageUrl !== '' && !loading;
  return (
    <CustomBackgroundTile
      $theme={theme}
      $selected={selected}
      style={tileStyle(customImageUrl)}
      onClick={() => {
        if (usable) onClick();
      }}
      role="button"
      aria-pressed={selected}
      data-testid={testId}
    >
      {loading ? (
        <TileBusy>加载中...</TileBusy>
      ) : (
        !hideUploadButton && (
          <UploadPlus $theme={theme} $hide={customImageUrl !== ''} onClick={onUploadClick} data-testid="background-upload">
            +
          </UploadPlus>
        )
      )}
      {children}
      <TileCaption>{customImageUrl !== '' ? '自定义图片' : '上传图片'}</TileCaption>
    </CustomBackgroundTile>
  );
}

export const BackgroundOption = memo(BackgroundOptionTile);
