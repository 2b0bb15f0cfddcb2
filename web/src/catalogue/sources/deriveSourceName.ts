// The name a source added by address gets in the list: owner/repository for a GitHub link,
// else the host (without "www.") and, when the path ends in a file name, that name without
// ".json".
import { isGithubLink } from '../../shared/githubLinks';

export function deriveSourceName(address: string): string {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return address;
  }
  const segments = url.pathname.split('/');
  if (isGithubLink(address) && segments[1] && segments[2]) return `${segments[1]}/${segments[2]}`;
  const host = url.hostname.replace('www.', '');
  const last = segments[segments.length - 1];
  if (url.pathname !== '/' && last.includes('.')) return `${host}/${last.replace('.json', '')}`;
  return host;
}
