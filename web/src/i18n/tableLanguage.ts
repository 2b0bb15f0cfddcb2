/** The languages the text tables hold. */
export type TableLanguage = 'zh-CN' | 'en-US';

/**
 * The table language that stands for `code`: every form of Chinese reads the Simplified Chinese
 * table, every other code (another language, "C" of a server's locale) the English one. The
 * settings page offers only these two, so a language the page runs in is always one it shows.
 * Case is ignored, as canonical form would make "ZH-cn" Chinese too.
 */
export function narrowToTableLanguage(code: string): TableLanguage {
  return code.toLowerCase().startsWith('zh') ? 'zh-CN' : 'en-US';
}
