import { githubFileLink, githubRawFileUrl } from '../../shared/githubLinks';

const CONVERTED_BRANCHES = new Set(['main', 'master']);

/**
 * The address a source is fetched from: a JSON file shown on GitHub's web host on branch main
 * or master becomes the file's address on the raw-content host; anything else stays.
 */
export function sourceFetchAddress(stored: string): string {
  const link = githubFileLink(stored);
  if (!link || !CONVERTED_BRANCHES.has(link.branch.toLowerCase())) return stored;
  const raw = githubRawFileUrl(link);
  console.info(`自动转换GitHub链接: ${stored} -> ${raw}`);
  return raw;
}
