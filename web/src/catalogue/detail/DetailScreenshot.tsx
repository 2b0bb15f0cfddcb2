import { useState } from 'react';
import { imageSource } from '../display/safeAddresses';
import { useCheckedPicture } from '../icons/checkedPictures';
import { ScreenshotFrame } from './AppDetailPage.styles';

/**
 * The screenshot in its frame, once the core has checked it; one that fails the check or does
 * not load is hidden and the frame stays.
 */
export function DetailScreenshot({ address, name, theme }: { address: string; name: string; theme: string }) {
  const picture = useCheckedPicture(imageSource(address));
  const [failed, setFailed] = useState(false);
  return (
    <ScreenshotFrame $theme={theme} data-testid="screenshot-frame">
      {picture.state === 'ready' && !failed && <img src={picture.source} alt={name} onError={() => setFailed(true)} />}
    </ScreenshotFrame>
  );
}
