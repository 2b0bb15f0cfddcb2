import { imageSource } from '../display/safeAddresses';
import { useShownPicture } from '../icons/checkedPictures';
import { ScreenshotFrame } from './AppDetailPage.styles';

/**
 * The screenshot in its frame, once the core has checked it; one that fails the check, or does
 * not load when checked once more (the core may have let it go from its store), is hidden and the
 * frame stays.
 */
export function DetailScreenshot({ address, name, theme }: { address: string; name: string; theme: string }) {
  const { picture, round, loadFailed } = useShownPicture(imageSource(address), true, 'screenshot');
  return (
    <ScreenshotFrame $theme={theme} data-testid="screenshot-frame">
      {picture.state === 'ready' && <img key={round} src={picture.source} alt={name} onError={loadFailed} />}
    </ScreenshotFrame>
  );
}
