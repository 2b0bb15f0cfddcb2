import { useEffect, useState } from 'react';
import { applyWebKitFixes, fixBackdropFilter, forceRepaint, isWebKit, whenShownOrResized } from '../webkit/webkitCompat';

function fixSidebar(): void {
  const sidebar = document.querySelector<HTMLElement>('[data-sidebar="true"]');
  if (!sidebar) return;
  applyWebKitFixes(sidebar);
  fixBackdropFilter(sidebar);
  forceRepaint(sidebar);
}

/** Whether the engine is WebKit; there, keeps the sidebar's layer fixed after showing and resizing. */
export function useSidebarWebKitFixes(): boolean {
  const [webKit, setWebKit] = useState(false);
  useEffect(() => {
    const detected = isWebKit();
    setWebKit(detected);
    if (!detected) return undefined;
    console.log('WebKit environment detected, applying compatibility fixes');
    window.setTimeout(fixSidebar, 100);
    return whenShownOrResized(fixSidebar);
  }, []);
  return webKit;
}
