// Settings the page keeps for itself, each under its own local-storage key as JSON text. Neither
// helper ever throws: a value that cannot be read gives the default, a refused write gives false.

const AUTO_RUN_KEY = 'autoRunAfterDownload';

export function getSetting(key: string, defaultValue: unknown): unknown {
  try {
    const text = window.localStorage.getItem(key);
    if (text === null) return defaultValue;
    return JSON.parse(text) as unknown;
  } catch (error) {
    console.error(`获取设置失败: ${key}`, error);
    return defaultValue;
  }
}

export function saveSetting(key: string, value: unknown): boolean {
  try {
    window.localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch (error) {
    console.error(`保存设置失败: ${key}`, error);
    return false;
  }
}

/** The run-after-download switch: on only when the stored value is `true`. */
export async function getAutoRunAfterDownload(): Promise<boolean> {
  return getSetting(AUTO_RUN_KEY, false) === true;
}

/** True when the new position was stored. */
export async function setAutoRunAfterDownload(enabled: boolean): Promise<boolean> {
  return saveSetting(AUTO_RUN_KEY, enabled);
}
