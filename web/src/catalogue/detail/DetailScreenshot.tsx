import { useState } from 'react';
import { imageSource } from '../display/safeAddresses';
import { ScreenshotFrame } from './AppDetailPage.styles';

/** The screenshot in its frame; one that does not load is hidden and the frame stays. */
export function DetailScreenshot({ address, name, theme }: { address: string; name: string; theme: string }) {
  const source = imageSource(address);
  const [failed, setFailed] = useState(false);
  return (
    <ScreenshotFrame $theme={theme} data-testid="screenshot-frame">
      {source !== undefined && !failed && <img src={source} alt={name} onError={() => setFailed(true)} />}
    </ScreenshotFrame>
  );
}
