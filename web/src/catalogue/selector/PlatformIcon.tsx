// The tab icons, drawn in the current text colour.
const PATHS: Record<string, string> = {
  windows: 'M1 2.5 7 1.6v5.9H1zM8 1.5 15 .5v7H8zM1 8.5h6v5.9l-6-.9zM8 8.5h7v7l-7-1z',
  macos:
    'M11.2 8.5c0-1.6 1.3-2.4 1.4-2.4-.8-1.1-2-1.3-2.4-1.3-1-.1-2 .6-2.5.6s-1.3-.6-2.2-.6C4.4 4.8 3.3 5.5 2.7 6.6c-1.2 2.1-.3 5.2.9 6.9.6.8 1.2 1.7 2.1 1.7s1.2-.5 2.2-.5 1.3.5 2.2.5 1.5-.9 2-1.7c.7-1 .9-1.9.9-2-.1 0-1.8-.7-1.8-3zM9.6 3.6c.5-.6.8-1.4.7-2.2-.7 0-1.5.5-2 1.1-.4.5-.8 1.3-.7 2.1.8.1 1.5-.4 2-1z',
  linux:
    'M8 .5c-1.7 0-2.6 1.5-2.6 3.3 0 1-.2 1.6-.9 2.6C3.6 7.6 2.8 9 2.8 10.4c0 .4.1.8.2 1.1-.6.4-1.3.8-1.3 1.4 0 .9 1.6 1 2.4 1.4.8.4 1.3 1.2 2.1 1.2.6 0 1-.4 1.3-.7h1c.3.3.7.7 1.3.7.8 0 1.3-.8 2.1-1.2.8-.4 2.4-.5 2.4-1.4 0-.6-.7-1-1.3-1.4.1-.3.2-.7.2-1.1 0-1.4-.8-2.8-1.7-4-.7-1-.9-1.6-.9-2.6C10.6 2 9.7.5 8 .5zm-1.2 3c.4 0 .6.4.6.9s-.2.8-.6.8-.6-.4-.6-.8.2-.9.6-.9zm2.4 0c.4 0 .6.4.6.9s-.2.8-.6.8-.6-.4-.6-.8.2-.9.6-.9zM8 5.6c.6 0 1.4.4 1.4.7S8.6 7 8 7s-1.4-.4-1.4-.7.8-.7 1.4-.7z',
};

export function PlatformIcon({ platform }: { platform: string }) {
  const path = Object.prototype.hasOwnProperty.call(PATHS, platform) ? PATHS[platform] : undefined;
  if (!path) return null;
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" fill="currentColor" aria-hidden="true">
      <path d={path} />
    </svg>
  );
}
