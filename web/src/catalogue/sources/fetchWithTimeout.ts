// One catalogue document fetched through the core, with tries: a failed request or a body that
// is not JSON is tried again after 1 s and then 2 s. A body over the size limit is refused at
// once, since another try would bring the same document.
import { commandErrorText, fetchRemoteJson } from '../../platform/coreCommands';
import { remoteJsonResponse, type RemoteJsonResponse } from '../remoteJsonResponse';
import { parseCatalogueText, SourceTooLargeError } from './catalogueText';

export type Wait = (ms: number) => Promise<void>;

export const sleep: Wait = (ms) => new Promise((resolve) => window.setTimeout(resolve, ms));

/** The command's answer, or a rejection once `ms` have passed without one. */
function withinTimeLimit(url: string, ms: number): Promise<string> {
  return new Promise((resolve, reject) => {
    const timer = window.setTimeout(() => reject(new Error(`请求超时（${ms}毫秒）`)), ms);
    fetchRemoteJson(url).then(
      (text) => {
        window.clearTimeout(timer);
        resolve(text);
      },
      (error: unknown) => {
        window.clearTimeout(timer);
        reject(error);
      },
    );
  });
}

/**
 * Resolves with the document at `url`; rejects with "连接失败: " and the last try's error, or
 * with the size error for a body over the limit. Each try ends after `timeLimitMs`.
 */
export async function fetchWithTimeout(
  url: string,
  timeLimitMs = 10000,
  tries = 3,
  wait: Wait = sleep,
): Promise<RemoteJsonResponse> {
  for (let attempt = 1; ; attempt += 1) {
    try {
      const text = await withinTimeLimit(url, timeLimitMs);
      return remoteJsonResponse(text, parseCatalogueText(text));
    } catch (error) {
      if (error instanceof SourceTooLargeError) throw error;
      console.error(`fetchWithTimeout 尝试 ${attempt}/${tries} 失败:`, error);
      if (attempt >= tries) throw new Error(`连接失败: ${commandErrorText(error)}`);
      await wait(1000 * attempt);
    }
  }
}
