import { useLayoutEffect, type RefObject } from 'react';

/**
 * Puts the content area back at its top whenever another page takes it over: the area scrolls
 * for every page, so without this a page would open where the one before it was left.
 */
export function useTopOfNewPage(content: RefObject<HTMLElement>, page: string): void {
  useLayoutEffect(() => {
    if (content.current) content.current.scrollTop = 0;
  }, [content, page]);
}
