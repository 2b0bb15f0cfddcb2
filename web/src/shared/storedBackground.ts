// The background in use (the shell's) and the user's custom picture (the settings page's), as
// local storage keeps them. An uploaded picture can fill most of the origin's storage: a 3 MB
// file is about 4.2 million characters as a data URL, and the origin holds 5 million in all. So
// an uploaded picture (a data URL) is stored once, under "customBackgroundImage", and while it is
// the background in use, "backgroundImage" holds only the name of that key. An address of a
// picture on the web is short and stays stored in full under both.
//
// Stored values of earlier versions still read as before: a full address under either key is
// used as it is. An earlier version reads the name as no address, so as no background.
import { isBackgroundAddress } from './backgroundAddress';
import { readStoredText, writeStoredText } from './storage';

export const BACKGROUND_IMAGE_KEY = 'backgroundImage';
export const CUSTOM_BACKGROUND_KEY = 'customBackgroundImage';
/** Stored under "backgroundImage" while the custom picture is the background in use. */
const IN_USE_IS_CUSTOM = CUSTOM_BACKGROUND_KEY;

/** The stored custom picture when it is one a background may use; otherwise none. */
export function readCustomBackground(): string {
  const stored = readStoredText(CUSTOM_BACKGROUND_KEY) ?? '';
  return isBackgroundAddress(stored) ? stored : '';
}

/** The stored background in use when it is an address a picture may come from; otherwise none. */
export function readBackgroundInUse(): string {
  const stored = readStoredText(BACKGROUND_IMAGE_KEY) ?? '';
  if (stored === IN_USE_IS_CUSTOM) return readCustomBackground();
  return isBackgroundAddress(stored) ? stored : '';
}

/** Stores the background in use: an uploaded custom picture by its key's name, any other in full. */
export function storeBackgroundInUse(url: string): boolean {
  const isUploadedCustom = /^data:/i.test(url) && url === readStoredText(CUSTOM_BACKGROUND_KEY);
  return writeStoredText(BACKGROUND_IMAGE_KEY, isUploadedCustom ? IN_USE_IS_CUSTOM : url);
}
