// The pages loaded on first use.
import { lazyPage } from './lazyPage';

export const SettingsPage = lazyPage(() => import('../../settings/SettingsPage'));
export const SourceManagerPage = lazyPage(() => import('../../catalogue/sources/SourceManagerPage'));
export const DownloadManagerPage = lazyPage(() => import('../../downloads/manager/DownloadManagerPage'));
export const AppDetailPage = lazyPage(() => import('../../catalogue/detail/AppDetailPage'));
