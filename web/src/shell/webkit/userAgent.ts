// User-agent tests for the WebKit engines the fixes are meant for. All of them read the agent
// text with case-sensitive patterns and answer false (or null) without a window.

function agent(): string {
  return typeof window === 'undefined' ? '' : window.navigator.userAgent;
}

interface WebKitWindow {
  webkit?: { messageHandlers?: unknown };
}

function webkitObject(): WebKitWindow['webkit'] {
  return typeof window === 'undefined' ? undefined : (window as unknown as WebKitWindow).webkit;
}

const APPLE_DEVICE = /iPad|iPhone|iPod|Macintosh|MacIntel|MacPPC|Mac68K/;

export function isAppleWebKit(): boolean {
  const ua = agent();
  if (!APPLE_DEVICE.test(ua)) return false;
  const webkit = webkitObject();
  if (webkit?.messageHandlers) return true;
  return /Safari/.test(ua) && !/Chrome/.test(ua) && webkit !== undefined;
}

export function isWebKit(): boolean {
  const ua = agent();
  return isAppleWebKit() || (/Linux/.test(ua) && /WebKit/.test(ua));
}

export function isMac(): boolean {
  return /Macintosh|MacIntel|MacPPC|Mac68K/.test(agent());
}

export function isLinux(): boolean {
  const ua = agent();
  return /Linux/.test(ua) && !/Android/.test(ua);
}

export function isLinuxWebKit(): boolean {
  const ua = agent();
  return isLinux() && /WebKit/.test(ua) && !/Chrome/.test(ua);
}

export function getMacOSVersion(): number | null {
  if (!isMac()) return null;
  const ua = agent();
  const underscored = ua.match(/Mac OS X (\d+)_(\d+)/);
  if (underscored) return parseFloat(`${underscored[1]}.${underscored[2]}`);
  const dotted = ua.match(/Mac OS X (\d+\.\d+)/);
  return dotted ? parseFloat(dotted[1]) : null;
}

export function getIOSVersion(): number | null {
  const match = agent().match(/OS (\d+)_(\d+)/);
  return match ? parseFloat(`${match[1]}.${match[2]}`) : null;
}

export function getWebKitVersion(): string | null {
  if (!isLinuxWebKit()) return null;
  const match = agent().match(/WebKit\/(\d+\.\d+(?:\.\d+)?)/);
  return match ? match[1] : null;
}

export interface LinuxDistro {
  name: string;
  version: string | null;
}

export function getLinuxDistro(): LinuxDistro | null {
  if (!isLinux()) return null;
  const ua = agent();
  if (/Ubuntu/.test(ua)) {
    const match = ua.match(/Ubuntu\/(\d+\.\d+(?:\.\d+)?)/);
    return { name: 'Ubuntu', version: match ? match[1] : null };
  }
  if (/Debian/.test(ua)) return { name: 'Debian', version: null };
  if (/Fedora/.test(ua)) {
    const match = ua.match(/Fedora\/(\d+)/);
    return { name: 'Fedora', version: match ? match[1] : null };
  }
  for (const name of ['CentOS', 'RHEL', 'SUSE', 'Arch']) {
    if (ua.includes(name)) return { name, version: null };
  }
  return { name: 'Linux', version: null };
}
