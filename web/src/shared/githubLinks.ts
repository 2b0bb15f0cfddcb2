// GitHub addresses that the catalogue loader and the source manager turn into addresses of raw
// files. Both match the parsed host (github.com or www.github.com), never a substring of the
// whole address, so "https://example.com/?github.com" is not a GitHub link.

export const GITHUB_WEB_HOST = 'github.com';
// The same site under its "www." name: links copied from a browser often carry it.
const GITHUB_WEB_HOSTS = [GITHUB_WEB_HOST, `www.${GITHUB_WEB_HOST}`];
export const GITHUB_RAW_HOST = 'raw.githubusercontent.com';

/** A file on GitHub's web host: /owner/repository/blob/branch/path, path ending in ".json". */
export interface GithubFileLink {
  owner: string;
  repository: string;
  branch: string;
  path: string;
}

/** A repository on GitHub's web host: exactly /owner/repository. */
export interface GithubRepositoryLink {
  owner: string;
  repository: string;
}

function parseWebAddress(address: string): URL | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  // The parser lower-cases the host, so "GitHub.com" counts as well.
  return GITHUB_WEB_HOSTS.includes(url.hostname) ? url : null;
}

/** True when the address is an http(s) address on GitHub's web host. */
export function isGithubLink(address: string): boolean {
  return parseWebAddress(address) !== null;
}

/**
 * The parts of a file link, or null. The path runs to its last ".json" (letters in any case);
 * whatever follows it, and the query and fragment, are dropped.
 */
export function githubFileLink(address: string): GithubFileLink | null {
  const url = parseWebAddress(address);
  if (!url) return null;
  const [, owner, repository, blob, branch, ...rest] = url.pathname.split('/');
  if (!owner || !repository || blob?.toLowerCase() !== 'blob' || !branch) return null;
  const path = rest.join('/');
  const end = path.toLowerCase().lastIndexOf('.json');
  if (end <= 0) return null;
  return { owner, repository, branch, path: path.slice(0, end + '.json'.length) };
}

/** The parts of a repository link that ends at the repository's name, or null. */
export function githubRepositoryLink(address: string): GithubRepositoryLink | null {
  const url = parseWebAddress(address);
  if (!url || url.search || url.hash) return null;
  const [, owner, repository, ...rest] = url.pathname.split('/');
  if (!owner || !repository || rest.length > 0) return null;
  return { owner, repository };
}

/** https://raw.githubusercontent.com/owner/repository/branch/path */
export function githubRawFileUrl(link: GithubFileLink): string {
  return `https://${GITHUB_RAW_HOST}/${link.owner}/${link.repository}/${link.branch}/${link.path}`;
}
