// GitHub pages turned into the raw files they show, before a source is checked: a file link
// becomes the file's raw address; a bare repository link becomes its apps.json on the main
// branch when that answers, else on master (not probed). Any other GitHub page stays.
import { GITHUB_RAW_HOST, githubFileLink, githubRawFileUrl, githubRepositoryLink } from '../../shared/githubLinks';
import { fetchWithTimeout, type Wait } from './fetchWithTimeout';

const PROBE_TIME_LIMIT_MS = 5000;

export async function convertGithubLink(address: string, wait?: Wait): Promise<string> {
  const file = githubFileLink(address);
  if (file) {
    const raw = githubRawFileUrl(file);
    console.log('已将GitHub链接转换为raw链接:', raw);
    return raw;
  }
  const repository = githubRepositoryLink(address);
  if (!repository) return address;
  const base = `https://${GITHUB_RAW_HOST}/${repository.owner}/${repository.repository}`;
  const onMain = `${base}/main/apps.json`;
  try {
    await fetchWithTimeout(onMain, PROBE_TIME_LIMIT_MS, 3, wait);
    console.log('找到有效的默认JSON位置:', onMain);
    return onMain;
  } catch {
    console.log('默认位置不可访问，尝试master分支');
    return `${base}/master/apps.json`;
  }
}
