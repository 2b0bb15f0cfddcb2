// A short message at the bottom right: not a toast (no title, no close button, not kept in the
// message store). Each message is a box of its own, so messages close together lie on each other.
const SHOWN_MS = 3000;
const FADE_MS = 500;

export const FLASH_GREEN = '#28a745';
export const FLASH_RED = '#dc3545';

export function showFlashMessage(text: string, colour: string): void {
  requestAnimationFrame(() => {
    const box = document.createElement('div');
    box.textContent = text;
    box.dataset.flashMessage = 'true';
    Object.assign(box.style, {
      position: 'fixed',
      bottom: '20px',
      right: '20px',
      padding: '10px 20px',
      background: colour,
      color: '#ffffff',
      fontSize: '14px',
      borderRadius: '4px',
      boxShadow: '0 2px 8px rgba(0,0,0,0.2)',
      zIndex: '9999',
      transition: 'opacity 0.5s ease',
    });
    document.body.appendChild(box);
    setTimeout(() => {
      box.style.opacity = '0';
      setTimeout(() => box.remove(), FADE_MS);
    }, SHOWN_MS);
  });
}
