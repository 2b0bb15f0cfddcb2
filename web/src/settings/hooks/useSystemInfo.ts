import { useCallback, useEffect, useState } from 'react';
import { arch, locale, platform, type, version } from '../../platform/os';
import { DETECTING, READ_FAILED, UNKNOWN } from '../readTexts';

export interface OsInfo {
  platform: string;
  arch: string;
  version: string;
  osType: string;
  locale: string;
}

const KEYS = ['platform', 'arch', 'version', 'osType', 'locale'] as const;

function allOf(text: string): OsInfo {
  return { platform: text, arch: text, version: text, osType: text, locale: text };
}

// The four facts the core placed in the page are read at once; a missing one fails the read.
const placed = (read: () => string) => new Promise<string>((resolve) => resolve(read()));

/** The machine's platform, architecture, OS version and type and locale, as the OS service gives them. */
export function useSystemInfo() {
  const [osInfo, setOsInfo] = useState<OsInfo>(() => allOf(DETECTING));
  const [isSystemInfoLoading, setIsSystemInfoLoading] = useState(false);

  const loadSystemInfo = useCallback(async () => {
    setIsSystemInfoLoading(true);
    try {
      const values = await Promise.all([placed(platform), placed(arch), placed(version), placed(type), locale()]);
      const next = allOf(UNKNOWN);
      KEYS.forEach((key, index) => {
        const value = values[index];
        if (value) next[key] = String(value);
      });
      setOsInfo(next);
    } catch (error) {
      console.error('获取系统信息失败:', error);
      setOsInfo(allOf(READ_FAILED));
    } finally {
      setIsSystemInfoLoading(false);
    }
  }, []);

  useEffect(() => {
    void loadSystemInfo();
  }, [loadSystemInfo]);

  return { osInfo, isSystemInfoLoading, loadSystemInfo };
}
