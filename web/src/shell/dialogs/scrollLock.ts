// The page stops scrolling while any dialog is open. Dialogs stack (each has its own backdrop), so
// the lock is counted: the first dialog to open keeps the page's own setting and the last one to
// close puts it back.
let openDialogs = 0;
let overflowBefore = '';

export function lockPageScrolling(): () => void {
  if (openDialogs === 0) {
    overflowBefore = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
  }
  openDialogs += 1;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    openDialogs -= 1;
    if (openDialogs === 0) document.body.style.overflow = overflowBefore;
  };
}
