// "下载管理器": every task the core holds, kept current by the core's events while the page is
// shown, with the actions each status allows and a dialog to add a download by URL. Its texts
// are fixed Chinese; it works on the core's task records by id and never polls.
import { useCallback, useState } from 'react';
import type { DownloadManagerPageProps } from '../../shared/appContracts';
import {
  commandErrorText,
  createDownloadTask,
  type DownloadEventName,
  type DownloadTask,
} from '../../platform/coreCommands';
import { askConfirmation } from '../../shared/askUser';
import { AddDownloadDialog, EMPTY_FORM, type NewDownloadForm } from './AddDownloadDialog';
import { AddButton, EmptyList, Header, Page, TaskColumn, Title } from './DownloadManagerPage.styles';
import DownloadTaskCard from './DownloadTaskCard';
import { launchInstaller, runTaskAction } from './taskActions';
import type { TaskAction } from './taskStatus';
import { useDownloadTasks } from './useDownloadTasks';

// The core's events beyond the list: a failed download's toast, and the installer question.
// The question waits for the user's answer: nothing is run on a box left open or declined.
async function onTaskEvent(event: DownloadEventName, task: DownloadTask): Promise<void> {
  if (event === 'download_failed') {
    window.showError?.(`下载失败: ${task.file_name}`);
  } else if (event === 'installer_ready') {
    if (await askConfirmation(`下载完成！是否立即运行安装程序 "${task.file_name}"？`)) {
      await launchInstaller(task.file_path);
    }
  }
}

function DownloadManagerPage({ theme = 'light', onDownloadRemoved }: Partial<DownloadManagerPageProps>) {
  const dark = theme === 'dark';
  const { tasks, loadTasks } = useDownloadTasks((event, task) => void onTaskEvent(event, task));
  const [dialogOpen, setDialogOpen] = useState(false);
  const [form, setForm] = useState<NewDownloadForm>(EMPTY_FORM);

  const onAction = useCallback(
    (action: TaskAction, task: DownloadTask) => void runTaskAction(action, task, { loadTasks, onDownloadRemoved }),
    [loadTasks, onDownloadRemoved],
  );

  const create = async () => {
    if (!form.url || !form.fileName) {
      window.showError?.('请填写下载链接和文件名');
      return;
    }
    try {
      const taskId = await createDownloadTask(form.url, {
        fileName: form.fileName,
        downloadPath: form.downloadPath || null,
      });
      console.log('创建下载任务成功:', taskId);
      setDialogOpen(false);
      setForm(EMPTY_FORM);
      void loadTasks();
    } catch (error) {
      console.error('创建下载任务失败:', error);
      window.showError?.(`创建下载任务失败: ${commandErrorText(error)}`);
    }
  };

  return (
    <Page $dark={dark} data-testid="download-manager">
      <Header $dark={dark}>
        <Title $dark={dark}>下载管理器</Title>
        <AddButton type="button" onClick={() => setDialogOpen(true)}>
          添加下载
        </AddButton>
      </Header>
      {tasks.length === 0 ? (
        <EmptyList $dark={dark}>暂无下载任务</EmptyList>
      ) : (
        <TaskColumn>
          {tasks.map((task) => (
            <DownloadTaskCard key={task.id} task={task} dark={dark} onAction={onAction} />
          ))}
        </TaskColumn>
      )}
      {dialogOpen && (
        <AddDownloadDialog
          dark={dark}
          form={form}
          onChange={setForm}
          onCancel={() => setDialogOpen(false)}
          onCreate={() => void create()}
        />
      )}
    </Page>
  );
}

export default DownloadManagerPage;
